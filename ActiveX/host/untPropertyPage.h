// The settings page as a property frame sees it.
#pragma once

#include "ActiveX/host/ComFactory.h"

extern const TComClass kPropertyPageClass;
