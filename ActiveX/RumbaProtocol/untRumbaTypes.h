// The settings of the hotel system: how to reach its database and how a guest is identified.
#pragma once

#include "ActiveX/base/untCommonProperties.h"

class TRumbaProperties final : public TCommonProperties {
public:
    enum TIdentification { ByCard = 0, ByRoom = 1, CashierChooses = 2 };

    TRumbaProperties();

    // The database's connection string, which carries the user's password.
    std::string DBPath;
    int TypeIdentif = ByCard;

private:
    void Describe(TSettingsRows& rows) override;
};
