// The STS centre's client library, dwin_uc.dll: a card sale or refund, and the day's journal sent to the centre.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untOutsideLibrary.h"
#include "common/rtl/DateTime.h"

// What the sale's reference tells a refund of it.
struct TSTSOriginal {
    std::int32_t Kopecks = 0;
    std::string AuthCode;
};

// "kopecks;code;…" as an approved sale left it; kResultBadReferenceNumber for anything else.
TSTSOriginal ParseSTSReference(const std::string& reference);

struct TSTSRequest {
    TTransType TransType = TTransType::Sale;  // Sale or Refund.
    std::string CardType;                     // The payment system's code.
    std::string Track2;                       // Empty where the terminal reads the card.
    std::string PINBlock;
    std::int32_t Kopecks = 0;
    TSTSOriginal Original;  // For a refund.
};

// The library's answer, not yet judged. Only an approved one has a moment, a terminal and a reference.
struct TSTSAuthorization {
    int ResultCode = 0;
    std::string Message;  // In the ANSI code page.
    std::string AuthCode;
    std::optional<TDateTime> Moment;
    std::string TerminalID;
    std::string MerchNumber;
    std::string CardType;
    std::string CardNumber;
    std::string Reference;
};

struct TSTSJournalAnswer {
    int ResultCode = 0;
    std::string Message;
};

class TSTSdll : public TCustomdll {
public:
    TSTSAuthorization Authorize(const TSTSRequest& request);
    // Sends the journal that the library keeps in `folder`.
    TSTSJournalAnswer SendJournal(const std::string& folder);

private:
    using TCall = const char* __stdcall(const char*, const char*, const char*, const char*, std::int32_t, const char*,
                                        const char*, const char*);
    using TRefund = const char* __stdcall(const char*, const char*, const char*, const char*, std::int32_t, const char*,
                                          const char*, std::int32_t, const char*, const char*);
    using TJournal = const char* __stdcall(const char*, const char*);

    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "dwin_uc.dll") {}

        TExport<TCall> Sale = Required("DLLCARD_AUTH");
        TExport<TRefund> Refund = Required("DLLCARD_RET");
        TExport<TJournal> SendJournal = Required("DLLSEND_JRN");
    };

    const TLibrary& Load();

    std::optional<TLibrary> library_;
};
