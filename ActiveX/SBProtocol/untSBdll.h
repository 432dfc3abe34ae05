// Sberbank's client library, pilot_nt.dll. It carries out a whole card operation, on the caller's thread.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untOutsideLibrary.h"
#include "common/rtl/DateTime.h"

// What the library answered, not yet judged.
struct TSBAuthorization {
    int ErrorCode = 0;         // The library's own.
    std::string ResponseCode;  // The processing centre's.
    std::string Message;
    std::string ChequeText;
    std::string AuthCode;
    TDateTime Moment;
    std::string CardNumber;
    std::string CardType;
    int TransNumber = 0;
    std::string BonusCard;  // Empty unless the card is the bank's own.
};

struct TSBDayClose {
    std::string ResponseCode;  // Without leading zeros.
    std::string ChequeText;
};

struct TSBAnswer;
struct TSBAuthAnswer4;
struct TSBAuthAnswer10;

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
