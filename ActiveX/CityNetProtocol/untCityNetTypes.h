// The settings of the Citynet protocol.
#pragma once

#include <string>

#include "ActiveX/base/untCommonProperties.h"

class TCityNetProperties final : public TCommonProperties {
public:
    TCityNetProperties();

    std::string TerminalID;  // The till's identifier at the centre.

private:
    void Describe(TSettingsRows& rows) override;
};
