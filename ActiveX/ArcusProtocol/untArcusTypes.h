// The settings of the Arcus II protocol: the codes of the terminal's own operations that the reports run.
#pragma once

#include "ActiveX/base/untCommonProperties.h"

class TArcusProperties final : public TCommonProperties {
public:
    TArcusProperties();

    int CloseDayOpCode{};
    int JournalOpCode{};

private:
    void Describe(TSettingsRows& rows) override;
};
