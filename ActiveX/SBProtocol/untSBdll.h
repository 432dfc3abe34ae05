// Sberbank's client library, pilot_nt.dll. It carries out a whole card operation, on the caller's thread.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/SBProtocol/untSBRecords.h"
#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

struct TSBDayClose {
    std::string ResponseCode;  // Without leading zeros.
    std::string ChequeText;
};

class TSBdll : public TCustomdll {
public:
    // A sale or a refund. With an empty track the bank's terminal reads the card.
    TSBAuthorization Authorize(std::string track2, TTransType transType, double amount);
    TSBDayClose CloseDay();

private:
    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "pilot_nt.dll") {}

        TExport<int(char*, TSBAuthAnswer10*)> Authorize10 = Optional("_card_authorize10");
        TExport<int(char*, TSBAuthAnswer4*)> Authorize4 = Authorize10 ? nullptr : Required("_card_authorize4");
        TExport<int(TSBAnswer*)> CloseDay = Required("_close_day");
    };

    const TLibrary& Load();

    std::optional<TLibrary> library_;
};
