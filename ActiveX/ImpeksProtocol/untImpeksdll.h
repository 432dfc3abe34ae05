// The bank's POSLink object, which talks to the bank by itself: a request is started, and the object's event says when
// it has completed. Its default interface is reached by the numbers of its members.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untDualTable.h"

inline constexpr CLSID CLSID_POSLink{0x26740974, 0x47A0, 0x4D30, {0xAB, 0x06, 0x98, 0xDC, 0x1D, 0x5F, 0xF3, 0x9D}};
inline constexpr IID IID_IPOSLink{0x43BB52D1, 0xC509, 0x4E4B, {0xA2, 0x63, 0x99, 0x4D, 0xFD, 0x32, 0xE7, 0x44}};
inline constexpr IID DIID_IPOSLinkEvents{0xE7D09775, 0xE86A, 0x4869, {0xA9, 0xA3, 0x78, 0x7C, 0xA4, 0x31, 0x37, 0x11}};

struct IPOSLink : TDualTable {
    // These three give true as -1, and anything else is a failure.
    VARIANT_BOOL Initialize() const { return Call<VARIANT_BOOL>(1); }
    std::string TerminalIdText() const { return Call<std::string>(5); }
    bool IsBusy() const { return Call<bool>(6); }
    bool IsDayOpen() const { return Call<bool>(7); }
    VARIANT_BOOL OpenDay() const { return Call<VARIANT_BOOL>(8); }
    VARIANT_BOOL CloseDay() const { return Call<VARIANT_BOOL>(9); }
    bool Purchase(const std::string& track, const std::string& amount, const std::string& currency) const {
        return Call<bool>(11, track, amount, currency, 0);
    }
    bool Refund(const std::string& track, const std::string& amount, const std::string& currency) const {
        return Call<bool>(12, track, amount, currency, 0);
    }
    bool VoidLast() const { return Call<bool>(15); }
    void AbortRequest() const { Call(16); }
    void Finish() const { Call(17); }
    short ResultCode() const { return Call<short>(18); }
    std::string ResultText1() const { return Call<std::string>(19); }
    std::string AuthCode() const { return Call<std::string>(20); }
    std::string CardTypeCode() const { return Call<std::string>(21); }
    std::string ResponseCode() const { return Call<std::string>(22); }
    std::string ResultMessage() const { return Call<std::string>(23); }
    std::string AmexTerminalId() const { return Call<std::string>(24); }
    std::string ReferenceNumber() const { return Call<std::string>(26); }
    bool AmexPurchase(const std::string& track, const std::string& amount, const std::string& currency) const {
        return Call<bool>(27, track, amount, currency, 0);
    }
    bool AmexRefund(const std::string& track, const std::string& amount, const std::string& currency) const {
        return Call<bool>(30, track, amount, currency, 0);
    }
};

// What the object gave at the completion of the last request.
struct TImpeksCompletion {
    int Result = 0;
    std::string ResultText1;
    std::string ResponseCode;
    std::string ResultMessage;
    std::string ReferenceNumber;
    std::string AuthCode;
    std::string CardTypeCode;
    std::string AmexTerminalId;
};

struct TImpeksAnswer {
    std::string ResponseCode;
    std::string ReferenceNumber;
    std::string AuthCode;
    std::string CardType;
    std::string TerminalId;
};

class TPOSLinkSink;
class TKmxWaitForm;

class TImpeksdll {
public:
    TImpeksdll();
    TImpeksdll(const TImpeksdll&) = delete;
    TImpeksdll& operator=(const TImpeksdll&) = delete;
    ~TImpeksdll();

    // The answer, which holds the texts of the completion also when the bank refused; Completion() tells the result.
    TImpeksAnswer DoOperation(TTransType transType, const std::string& track2, const std::string& cardNumber,
                              double amount, const std::string& currency);
    // The path of the day's totals file. A refusal throws through the answer table.
    std::string CloseDay();

    const TImpeksCompletion& Completion() const { return completion_; }

private:
    enum class TOutcome { None, Completed, Refused, StillBusy };

    void Connect();
    void Disconnect() noexcept;
    void CheckStarted(VARIANT_BOOL result) const;
    // False when the bank refused the request.
    bool WaitCompletion(const std::string& message);
    bool OpenDayIfClosed();
    void Completed() noexcept;
    void AbortAndFinish() const;
    bool Answered() const { return outcome_ != TOutcome::None; }

    IPOSLink link_;
    TComPtr<TPOSLinkSink> sink_;
    DWORD cookie_ = 0;
    TImpeksCompletion completion_;
    TOutcome outcome_ = TOutcome::None;
    TKmxWaitForm* window_ = nullptr;
    // What the completion's handler met, thrown again once the window has gone.
    std::exception_ptr failure_;
};
