#include "ActiveX/exchange/untCommonHTTPExchange.h"

#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/ScopeExit.h"

void TCommonExchangeHTTP::InitHTTP(const std::string& proxy, const std::string& headers, const std::string& url,
                                   std::uint32_t receiveTimeoutMs) {
    LogWriteMode("InitHTTP... \r\nAProxyServer = " + proxy + "\r\nAHeaders = " + headers + "\r\nUrl = " + url);
    post_.reset();
    const TUrl address = ParseUrl(url);
    post_.emplace(THttpOptions{.Url = {.Host = address.Host, .Path = address.Path, .Port = port_, .Secure = true},
                               .Headers = headers,
                               .ReceiveTimeoutMs = receiveTimeoutMs,
                               .Proxy = proxy,
                               .AcceptType = "text/plain",
                               .NameFailedCall = true});
}

void TCommonExchangeHTTP::WriteDataHTTP(const std::string& body) {
    LogWriteMode("WriteDataHTTP\r\n" + body);
    ScopeExit close([this] { post_.reset(); });
    try {
        post_.value().Send(body);
    } catch (const EOSError& error) {
        if (error.ErrorCode == kHttpTimeout) throw EErrorDrv(kResultTimeout);
        throw;
    }
    close.Dismiss();
}

THttpAnswer TCommonExchangeHTTP::ReadDataHTTP() {
    LogWriteMode("ReadDataHTTP...");
    const ScopeExit close([this] { post_.reset(); });
    THttpAnswer answer{.Body = post_.value().ReadBody()};
    answer.Headers = post_->ReadHeaders();
    LogWriteMode("AResponseHeaders = " + answer.Headers + "\r\nData = " + answer.Body);
    return answer;
}
