#include "ActiveX/exchange/untHttpPostLogged.h"

#include <wininet.h>

#include "common/KmxLog.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"

namespace {

// The failures after which nothing can have reached the server.
bool NotConnected(DWORD error) {
    return error == ERROR_INTERNET_CANNOT_CONNECT || error == ERROR_INTERNET_NAME_NOT_RESOLVED;
}

THttpOptions OptionsOf(const TLoggedPost& post) {
    TUrl url = ParseUrl(post.Url);
    if (post.TlsPort) {
        url.Port = *post.TlsPort;
        url.Secure = true;
    }
    return {.Url = url,
            .Headers = post.Headers,
            .ReceiveTimeoutMs = post.TimeoutMs,
            .Proxy = post.Proxy,
            .Login = post.Login,
            .Password = post.Password,
            .AcceptType = post.AcceptType,
            .NameFailedCall = post.NameFailedCall};
}

THttpAnswer PostOnce(const TLoggedPost& post, const THttpOptions& options, std::string_view body) {
    THttpPost request(options);
    request.Send(body);
    THttpAnswer answer{.Body = request.ReadBody()};
    if (post.ReadHeaders) answer.Headers = request.ReadHeaders();
    return answer;
}

}  // namespace

THttpAnswer HttpPostLogged(const TLoggedPost& post, std::string_view body) {
    const std::string system = post.Name.empty() ? "" : post.Name + ' ';
    LogWrite(true, true,
             Format("Запрос %sк серверу Timeout: %u URL: %s (%u)", system, post.TimeoutMs, post.Url, body.size()));
    const THttpOptions options = OptionsOf(post);
    for (int attempt = 1;; ++attempt) {
        try {
            const THttpAnswer answer = PostOnce(post, options, body);
            LogWriteMode(Format("Получен ответ. (%u)", answer.Body.size()));
            return answer;
        } catch (const EOSError& error) {
            if (attempt >= post.Attempts || !NotConnected(error.ErrorCode)) throw;
        }
    }
}
