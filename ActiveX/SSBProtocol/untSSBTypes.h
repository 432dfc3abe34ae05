// The settings of the Sberbank bonus programme: those of its PCX client.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/exchange/untPcxdll.h"

class TSSBProperties final : public TCommonProperties, public TPcxSettings {
public:
    TSSBProperties();

private:
    void Describe(TSettingsRows& rows) override;
};
