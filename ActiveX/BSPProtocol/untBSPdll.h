// Bank Saint-Petersburg's client library, cardauth.dll: named text parameters and text commands. The library talks to
// the bank and the customer itself and hands the slip over a line at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

// How the last operation went: the outcome code ("0" for success, else the library's code or RESULT) and its message.
struct TBSPOutcome {
    std::string ResultCode = "0";
    std::string Message;
    std::string PrintText;
};

struct TBSPOperation {
    TTransType TransType = TTransType::Sale;  // Sale, Refund, Void or Balance.
    std::string Track2;                       // Empty where the terminal reads the card.
    std::int64_t Kopecks = 0;
    int PrinterSize = 0;
    std::string TranData;  // A void's original.
};

struct TBSPAnswer : TBSPOutcome {
    int TranNo = 0;
    std::string TranData;
    std::string AuthCode;
};

class TBSPdll : public TCustomdll {
public:
    TBSPdll() = default;
    TBSPdll(const TBSPdll&) = delete;
    // Shuts a loaded library down before it is freed.
    ~TBSPdll() override;

    TBSPAnswer DoOperation(const TBSPOperation& operation);
    TBSPOutcome CloseDay();

private:
    using TParam = std::int32_t __stdcall(const char*, char*);
    using TSetParam = std::int32_t __stdcall(const char*, const char*);
    using TCommand = std::int32_t __stdcall(const char*);

    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "cardauth.dll") {}

        TExport<TParam> GetParm = Required("CARD_GETPARM");
        TExport<TSetParam> SetParm = Required("CARD_SETPARM");
        TExport<TCommand> Process = Required("CARD_PROCESS");
    };

    class TSession;

    TLibrary& Load();

    std::optional<TLibrary> library_;
};
