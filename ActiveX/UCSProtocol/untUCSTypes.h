// The settings of the UCS EFTPOS protocol.
#pragma once

#include <string>

#include "ActiveX/base/untCommonProperties.h"

class TUCSProperties final : public TCommonProperties {
public:
    TUCSProperties();

    std::string CfgPath;  // Of the micro-module's configuration, from the library's folder.

private:
    void Describe(TSettingsRows& rows) override;
};
