// An HTTP POST whose log lines give lengths alone, for gateways whose headers and messages hold logins, PINs and card
// numbers:
//
//     Запрос GPLS к серверу Timeout: 30000 URL: https://pay.example/xml (412)
//     Получен ответ. (118)
#pragma once

#include <optional>

#include "ActiveX/exchange/untHttpPost.h"

struct TLoggedPost {
    // Names the system in the request's line; empty for none.
    std::string Name;
    // Logged as it is written.
    std::string Url;
    // Connects with TLS to this port, whatever the URL's scheme and port; without it they decide.
    std::optional<int> TlsPort;
    // Lines separated by CR LF.
    std::string Headers;
    // What WinINet answers a server's challenge with.
    std::string Login;
    std::string Password;
    // Empty for the system's Internet settings.
    std::string Proxy;
    // Empty for no Accept header.
    std::string AcceptType = "text/xml";
    std::uint32_t TimeoutMs = 0;
    // Connections tried before the failure to connect is passed on; below 1 counts as 1. Only a connection that
    // could not be made is tried again: a request that may have reached the server is never sent twice.
    int Attempts = 1;
    // As in THttpOptions.
    bool NameFailedCall = false;
    // Whether the answer's headers are read too.
    bool ReadHeaders = false;
};

// Failures are THttpPost's.
THttpAnswer HttpPostLogged(const TLoggedPost& post, std::string_view body);
