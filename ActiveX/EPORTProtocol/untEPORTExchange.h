// One e-port payment: OPERATION, asked again while the service reports it pending, then CONFIRM once the cashier agrees
// or CANCEL. Requests and answers are NAME=VALUE lines. An address that fails gives way to the next one of the list.
#pragma once

#include <string>
#include <vector>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/exchange/untHttpPostLogged.h"
#include "ActiveX/exchange/untOutsidePoll.h"

// Ends the payment at once: no other address is tried.
class EFatalError : public EErrorDrv {
public:
    using EErrorDrv::EErrorDrv;
};

struct TExchParams {
    std::string URLS;
    std::uint32_t TimeoutMs = 0;
    int StatusTimeout = 0;  // Seconds.
    bool UseProxyServer = false;
    std::string ProxyServer;
    std::string Account;
    std::string MerchNumber;
    std::string AgentCardNumber;
    std::string PinCode;
    std::string Id;
    int CheckId = 0;
    std::string Product;
    std::string Value;
    std::string OperatorName;
};

class TEPORTExchange {
public:
    explicit TEPORTExchange(TPollClock& clock) : clock_(clock) {}

    // Returns once the payment has gone through.
    void Pay(const TExchParams& params);

    // What each request of the payment is posted with.
    static TLoggedPost PostOptions(const TExchParams& params, const std::string& url, size_t bodyLength);

private:
    struct TAnswer {
        int Code = 0;
        std::string Message;
    };

    // False while the service has not decided.
    bool Operation();
    void ConfirmOperation();
    void CancelOperation();
    [[noreturn]] void ResultError() const;
    // The last answer's code and message.
    EFatalError Refusal() const;
    void Request(const char* mode);
    TAnswer HttpExchange(const std::string& url, const std::string& body) const;
    static std::string BuildHeaders(const TExchParams& params, size_t bodyLength);
    std::string BuildBody(const char* mode) const;
    DWORD StatusTimeoutMs() const { return params_->StatusTimeout * 1000; }

    TPollClock& clock_;
    int urlIndex_ = 0;

    // The payment under way.
    const TExchParams* params_ = nullptr;
    std::vector<std::string> urls_;
    DWORD start_ = 0;
    TAnswer last_;
};
