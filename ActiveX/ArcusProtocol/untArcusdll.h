// The terminal software's library ArcCom.dll: one export carries out a whole operation on a fixed record, and the
// terminal leaves the slip in cheq.out beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

struct TArcusRecord;

struct TArcusOperation {
    TTransType TransType = TTransType::Sale;  // Sale, Refund or Void.
    double Amount = 0;
    std::string Currency;
    // For a refund or a void: the terminal's reference and the original amount, as "reference;kopecks".
    std::string ReferenceNumber;
};

struct TArcusOutcome {
    std::string ResultCode = "0";  // ProcessOw's result in decimal.
    std::string Message;
    std::string SlipText;
};

struct TArcusAnswer : TArcusOutcome {
    std::string AuthCode;
    std::string ResponseCode;
    std::string CardType;
    std::string Date, Time;
    std::string TerminalID;
    std::string CardNumber;
    std::string ReferenceNumber;  // The new one, in the same form.
};

class TArcusdll : public TCustomdll {
public:
    TArcusAnswer DoOperation(const TArcusOperation& operation);
    // An operation of the terminal's own, such as the shift close, by its code.
    TArcusOutcome ServiceOperation(std::int32_t code);

private:
    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "ArcCom.dll") {}

        TExport<std::uint32_t(TArcusRecord*)> ProcessOw = Required("ProcessOw");
    };

    const TLibrary& Load();
    TArcusOutcome Call(TArcusRecord& record);

    std::optional<TLibrary> library_;
};
