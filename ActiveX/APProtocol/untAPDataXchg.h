// The AbsolutPlat agent server: a check of a number and a payment, each an XML document posted over HTTPS to a page on
// port 777, answered by a document with a result code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ActiveX/exchange/untOutsidePoll.h"
#include "common/rtl/DateTime.h"

struct TAPRequest {
    // The server's address, without scheme, port or path.
    std::string IP;
    std::uint32_t TimeoutMs = 0;
    std::string ServiceID;
    std::string Number;
};

class TAPDataXchg {
public:
    explicit TAPDataXchg(TPollClock& clock) : clock_(clock) {}

    // The answer's code, which is not judged here.
    std::string Check(const TAPRequest& request) const;
    // Asks again, with the same document, every 5 seconds while the server says that the payment is pending. Nothing
    // once the time-out has passed since the first request with the payment still pending. Each answer that names
    // the server's id of the payment leaves it in `systemTransactionId`.
    std::optional<std::string> AgentPay(const TAPRequest& request, double amount, std::int32_t agentTransactionId,
                                        std::string& systemTransactionId) const;

    // "2013-05-14T10:22:33.5Z": local time, whatever the letter says.
    static std::string FormatRequestDate(const TDateTime& moment);

private:
    TPollClock& clock_;
};
