// A new payment template: its account and default sum are asked for, and it is stored on the gateway.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/PinPayProtocol/untPinPayContext.h"

// The template's identifier; nothing when the cashier gives up.
std::optional<std::string> CreateTemplate(TPinPayContext& context, const TProviderRec& provider);
