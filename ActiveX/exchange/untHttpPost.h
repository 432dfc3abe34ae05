// One HTTP POST through WinINet. Nothing is logged here: only the caller knows what in a message is secret.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ActiveX/base/untFileHelpers.h"
#include "common/rtl/Handles.h"

struct THttpOptions {
    TUrl Url;
    // Lines separated by CR LF.
    std::string Headers;
    std::uint32_t ReceiveTimeoutMs = 0;
    // Empty for the system's Internet settings.
    std::string Proxy;
    // What WinINet answers a server's challenge with.
    std::string Login;
    std::string Password;
    // Empty for no Accept header.
    std::string AcceptType;
    // Whether the message of a failure names the call that failed, or gives the error's number instead.
    bool NameFailedCall = false;
};

// Has a connection of its own and neither sends nor keeps cookies. A failed call throws EOSError, whose ErrorCode is
// kHttpTimeout for a time-out. The answer's status is not examined.
class THttpPost {
public:
    explicit THttpPost(const THttpOptions& options);

    // Returns when the answer begins. A certificate that Windows does not trust fails the request before anything is
    // sent, with a message that names its fault; nothing lets it pass.
    void Send(std::string_view body);
    // Fails for a body that is shorter than announced.
    std::string ReadBody();
    // The status line and the header lines, each ended by CR LF.
    std::string ReadHeaders();

private:
    static void CloseInternetHandle(void* handle);
    using TInternetHandle = TOwner<void*, CloseInternetHandle>;

    TInternetHandle Own(void* handle, std::string_view call) const;
    DWORD LastWaitError(DWORD startedAt) const;
    [[noreturn]] void Fail(std::string_view call, DWORD error) const;

    std::uint32_t receiveTimeoutMs_;
    bool nameFailedCall_;
    TInternetHandle session_;
    TInternetHandle connection_;
    TInternetHandle request_;
};

inline constexpr DWORD kHttpTimeout = 12002;

struct THttpAnswer {
    // The status line and the header lines, each ended by CR LF.
    std::string Headers;
    std::string Body;
};

// The whole exchange; returns the answer's body.
std::string HttpPost(const THttpOptions& options, std::string_view body);

// HttpAddRequestHeaders, or what stands in for it.
using TAddRequestHeaders = BOOL(WINAPI*)(void* request, const char* headers, DWORD length, DWORD modifiers);

// Adds or replaces each line of `headers` in a call of its own, since Windows replaces only one header per call.
// Blank lines are skipped, and a line without its CR LF gets one. Throws EOSError at the first that fails.
void AddRequestHeaders(void* request, std::string_view headers, TAddRequestHeaders add);

// The Authorization line, with its CR LF.
std::string BasicAuthorizationHeader(const std::string& login, const std::string& password);
