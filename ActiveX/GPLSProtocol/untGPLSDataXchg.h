// The GPLS payment server: a payment (body type 1) and a request for the configuration (body type 101), each an XML
// document in windows-1251 posted over HTTPS.
#pragma once

#include <cstdint>
#include <string>

#include "ActiveX/GPLSProtocol/untGPLSTypes.h"
#include "common/rtl/DateTime.h"

// What every request carries.
struct TGPLSLogin {
    std::string URL;
    std::uint32_t TimeoutMs = 0;
    std::string Term;
    std::string User;
    std::string Password;
    TDateTime Date;
};

struct TGPLSPayment {
    std::int64_t Tran = 0;
    std::string Provider;
    std::string Account;
    double AmountIn = 0;
    double AmountOut = 0;
};

struct TGPLSAnswer {
    std::string ErrorId;
    std::string ErrorText;
    // -1 when the answer names no payment.
    std::int64_t AnswerTran = -1;
    std::string Status;
    std::string PaymentId;
    // The version of the server's configuration; empty for none.
    std::string Configuration;
};

// Neither judges the codes of the answer. An answer that cannot be read is EErrorDrv kResultServerLinkError.
class TGPLSDataXchg {
public:
    TGPLSAnswer Pay(const TGPLSLogin& login, const TGPLSPayment& payment) const;
    // The answer's operators replace those of `settings` once every one of them has been read, unless it has none.
    TGPLSAnswer GetConfiguration(const TGPLSLogin& login, TGPLSProperties& settings) const;

    // "2013-05-14T10:22:33+04:00"
    static std::string FormatRequestDate(const TDateTime& moment);
};
