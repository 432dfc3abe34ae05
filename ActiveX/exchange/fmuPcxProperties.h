// The rows of a settings form that edit what the PCX client takes, for each programme that runs on it.
#pragma once

#include "ActiveX/exchange/untPcxdll.h"
#include "common/ui/RowForm.h"

// Two groups: how the client reaches the centre, and what the centre knows the till by.
void AddPcxGroups(TRowForm& form, TPcxSettings& settings);
