// The catalogue of payment systems: the one place where the driver's core learns of the protocols.
#pragma once

#include <span>

#include "ActiveX/base/untProtocolEntry.h"
#include "common/rtl/StringList.h"

// In the order in which the operator sees them.
extern const std::span<const TProtocolEntry> ProtocolCatalogue;

// Fails with kResultBadProtocol.
const TProtocolEntry& FindProtocol(int protocolId);

// The names, line for line as in the catalogue.
class TProtocolsList : public TStringList {
public:
    TProtocolsList();
};
