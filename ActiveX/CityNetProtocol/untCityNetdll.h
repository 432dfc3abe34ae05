// Citynet's client library, AuthLibIso.dll: one ISO 8583 request and its answer, each an array of field texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ActiveX/exchange/untOutsideLibrary.h"

// The library's codes of the operations.
enum class TCityNetOperation {
    Payment = 1,
    CancelPayment = 2,
    Refund = 4,
    CancelRefund = 5,
    OpenShift = 50,
    CloseShift = 51
};

struct TCityNetRequest {
    // A silent exchange goes on whatever the start and the send give.
    bool Silent = false;
    TCityNetOperation Operation = TCityNetOperation::Payment;
    std::int64_t Kopecks = 0;
    int Document = 0;
    std::string TerminalID;
    std::string Currency;
    std::string ReferenceNumber;  // Of the operation that a cancellation undoes.
    int TimeoutSeconds = 0;
};

// The fields of an answer; a field that it lacks is empty.
struct TCityNetFields {
    std::string CardNumber;
    std::string TransDate;
    std::string TransTime;
    std::string ReferenceNumber;
    std::string AuthCode;
    std::string AdditionalText;
    bool PINEntered = false;
};

struct TCityNetAnswer {
    std::string ResponseCode;
    // None where a silent send failed: then nothing came back.
    std::optional<TCityNetFields> Fields;
};

class TCityNetdll : public TCustomdll {
public:
    TCityNetAnswer Exchange(const TCityNetRequest& request);

private:
    using TMessage = std::array<const char*, 128>;

    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "AuthLibIso.dll") {}
        // The library is started anew for each exchange, but stopped only once, before it is unloaded.
        ~TLibrary() { DeInit(); }

        TExport<int __stdcall(const char*)> Init = Required("InitAuthLibIso");
        TExport<int __stdcall()> DeInit = Required("DeInitAuthLibIso");
        TExport<int __stdcall(const char**)> SendRequest = Required("SendReqIso");
        TExport<int __stdcall(const char* const**)> WaitResponse = Required("WaitResponseIso");
        TExport<int __stdcall()> GetExtCode = Required("GetExtCodeAuthLibIso");
    };

    const TLibrary& Load();
    void FillRequest(const TCityNetRequest& request);
    void SetField(int number, std::string text);
    // The answer array is the library's; this waits until it hands one over.
    const char* const* WaitForAnswer(const TLibrary& library, int timeoutSeconds) const;

    std::optional<TLibrary> library_;
    TMessage request_{};
    std::array<std::string, 128> texts_;  // What the request's entries point to.
};
