// The settings of the UNICOMM protocol.
#pragma once

#include "ActiveX/base/untCommonProperties.h"

class TUNICOMMProperties final : public TCommonProperties {
public:
    TUNICOMMProperties();

    // The client's number of this till, which names the exchange files and which every message carries.
    int TerminalNumber{};

private:
    void Describe(TSettingsRows& rows) override;
};
