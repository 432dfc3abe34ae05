// The settings of the e-port protocol.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"

// The form's range of StatusTimeout, which the settings text and the registry keep to as well.
inline constexpr int kLongestStatusTimeout = 65535;

class TEPORTProperties final : public TOperatorsProperties {
public:
    TEPORTProperties();

    // One address a line, tried in turn.
    std::string URLS;
    // Seconds that a pending payment is asked about again, and that a confirmation is repeated.
    int StatusTimeout{};
    bool UseProxyServer{};
    std::string ProxyServer;
    std::string MerchNumber;
    std::string AgentCardNumber;
    std::string PinCode;

private:
    void Describe(TSettingsRows& rows) override;
};

// The lines of a list of addresses as they are to be stored, each ended by CR LF. A line that is no address fails with
// EOSError; for one whose path is not the service's the operator decides whether it is added.
std::string CheckedUrls(std::string_view lines);
