// The settings of the CFT loyalty centre: those of its PCX client, and the slip of a transaction that the centre
// answers with a positive code.
#pragma once

#include <string>

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/exchange/untPcxdll.h"

class TSKProperties final : public TCommonProperties, public TPcxSettings {
public:
    TSKProperties();

    // With the fields %card%, %terminal%, %date% and %sum%.
    std::string PrintScript;

private:
    void Describe(TSettingsRows& rows) override;
};
