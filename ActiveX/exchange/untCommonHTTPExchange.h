// An HTTPS POST to a fixed port in three logged steps. Headers and bodies go to the log whole, so a protocol whose
// messages hold secrets uses HttpPostLogged instead.
#pragma once

#include <optional>

#include "ActiveX/exchange/untHttpPost.h"

// The connection is closed after the third step and after any step that fails.
class TCommonExchangeHTTP {
public:
    explicit TCommonExchangeHTTP(int port) : port_(port) {}

    // The scheme and the port of `url` are ignored. An empty `proxy` takes the system's Internet settings.
    void InitHTTP(const std::string& proxy, const std::string& headers, const std::string& url,
                  std::uint32_t receiveTimeoutMs);
    // A time-out is EErrorDrv -2003; no other failure of the three steps is a driver error.
    void WriteDataHTTP(const std::string& body);
    THttpAnswer ReadDataHTTP();

private:
    int port_;
    std::optional<THttpPost> post_;
};
