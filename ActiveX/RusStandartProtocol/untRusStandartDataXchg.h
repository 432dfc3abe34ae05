// The client of the Russian Standard gift-card gateway: a check of a card and its payment, each one XML document
// posted over HTTPS with basic authorization.
#pragma once

#include <cstdint>
#include <string>

#include "ActiveX/RusStandartProtocol/untRusStandartAnswer.h"
#include "ActiveX/RusStandartProtocol/untRusStandartTypes.h"

// Transport failures pass as they are; an empty or undecodable answer throws EErrorDrv. The caller judges
// Error.Code. Card numbers show in the log by their last four characters alone.
class TRusStandartDataXchg {
public:
    TRusStandartCheck OnLineGetInfoRusStandart(const TRusStandartProperties& settings, std::uint32_t timeoutMs,
                                               const std::string& card) const;
    // FixSumm false sends values.Amount. On return `values` holds what the answer gave.
    void OnLineAppendingRusStandart(const TRusStandartProperties& settings, std::uint32_t timeoutMs,
                                    const std::string& card, std::int64_t transactionId,
                                    TRusStandartActivation& values) const;

    // Tries up to ConnectCount times, whatever failed, and returns the first answer's first document.
    std::string Exchange(const std::string& url, const std::string& body, const TRusStandartProperties& settings,
                         std::uint32_t timeoutMs) const;
};
