// The STS centre's client library, dwin_uc.dll: a card sale or refund, and the day's journal sent to the centre.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ActiveX/STSProtocol/untSTSMessages.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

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
