#include "ActiveX/exchange/untHttpPost.h"

#include <wininet.h>

#include "ActiveX/exchange/untOutsidePoll.h"
#include "common/KmxBase64.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"

static_assert(kHttpTimeout == ERROR_INTERNET_TIMEOUT);

namespace {

constexpr DWORD kRequestFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES;

// When a kept-alive connection closes unanswered, WinINet sends the request again by itself, which would pay twice.
constexpr char kNoKeepAlive[] = "Connection: close\r\n";

const char* NullIfEmpty(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

std::string CallFailed(std::string_view call) {
    return Format("Ошибка при выполнении %s: ", call);
}

// What is wrong with the server's certificate, for the errors that say so. The request then fails unsent: a connection
// that the till cannot trust would carry the credentials and the payment to whoever holds it.
const char* CertificateFault(DWORD error) {
    switch (error) {
        case ERROR_INTERNET_SEC_CERT_DATE_INVALID: return "Срок действия сертификата сервера истек или еще не начался";
        case ERROR_INTERNET_SEC_CERT_CN_INVALID: return "Сертификат сервера выдан на другое имя";
        case ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED: return "Сервер требует сертификат клиента";
        case ERROR_INTERNET_INVALID_CA:
            return "Сертификат сервера выдан центром сертификации, которому этот компьютер не доверяет";
        default: return nullptr;
    }
}

// 0 when the answer does not tell.
DWORD AnnouncedLength(HINTERNET request) {
    DWORD length = 0;
    DWORD size = sizeof length;
    const DWORD query = HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER;
    return HttpQueryInfoA(request, query, &length, &size, nullptr) ? length : 0;
}

}  // namespace

THttpPost::THttpPost(const THttpOptions& options)
    : receiveTimeoutMs_(options.ReceiveTimeoutMs), nameFailedCall_(options.NameFailedCall) {
    const DWORD access = options.Proxy.empty() ? INTERNET_OPEN_TYPE_PRECONFIG : INTERNET_OPEN_TYPE_PROXY;
    session_ = Own(InternetOpenA(nullptr, access, NullIfEmpty(options.Proxy), nullptr, 0), "InternetOpen");
    connection_ = Own(InternetConnectA(session_.Get(), options.Url.Host.c_str(), options.Url.Port,
                                       options.Login.c_str(), options.Password.c_str(), INTERNET_SERVICE_HTTP, 0, 0),
                      "InternetConnect");
    const char* acceptTypes[] = {NullIfEmpty(options.AcceptType), nullptr};
    const DWORD flags = kRequestFlags | (options.Url.Secure ? INTERNET_FLAG_SECURE : 0);
    request_ = Own(HttpOpenRequestA(connection_.Get(), "POST", options.Url.Path.c_str(), "HTTP/1.1", nullptr,
                                    acceptTypes, flags, 0),
                   "HttpOpenRequest");

    AddRequestHeaders(request_.Get(), kNoKeepAlive + options.Headers, HttpAddRequestHeadersA);
    if (!InternetSetOptionA(request_.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveTimeoutMs_,
                            sizeof receiveTimeoutMs_)) {
        const DWORD error = GetLastError();
        RaiseOSError(CallFailed("InternetSetOption"), error);
    }
}

// The blocking calls run aside, so that the host's windows keep answering while the server takes its time.
void THttpPost::Send(std::string_view body) {
    bool sent = false;
    DWORD error = ERROR_SUCCESS;
    RunAside([&] {
        const DWORD startedAt = GetTickCount();
        sent = HttpSendRequestA(request_.Get(), nullptr, 0, const_cast<char*>(body.data()), body.size());
        if (!sent) error = LastWaitError(startedAt);
    });
    if (!sent) Fail("HttpSendRequest", error);
}

std::string THttpPost::ReadBody() {
    std::string body;
    RunAside([&] {
        char piece[1024];
        DWORD count = 0;
        do {
            const DWORD startedAt = GetTickCount();
            if (!InternetReadFile(request_.Get(), piece, sizeof piece, &count)) {
                Fail("InternetReadFile", LastWaitError(startedAt));
            }
            body.append(piece, count);
        } while (count > 0);
    });
    // WinINet takes a connection that closes early for the end of the body.
    if (body.size() < AnnouncedLength(request_.Get())) Fail("InternetReadFile", ERROR_INTERNET_CONNECTION_ABORTED);
    return body;
}

std::string THttpPost::ReadHeaders() {
    std::string headers;
    DWORD size = 0;
    while (!HttpQueryInfoA(request_.Get(), HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &size, nullptr)) {
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER || !headers.empty()) Fail("HttpQueryInfo", error);
        headers.resize(++size);
    }
    headers.resize(size);
    return headers;
}

void THttpPost::CloseInternetHandle(void* handle) {
    InternetCloseHandle(handle);
}

THttpPost::TInternetHandle THttpPost::Own(void* handle, std::string_view call) const {
    if (!handle) Fail(call, GetLastError());
    return TInternetHandle(handle);
}

// Under Wine a receive time-out is reported as an aborted connection; the time that has passed tells them apart.
DWORD THttpPost::LastWaitError(DWORD startedAt) const {
    const DWORD error = GetLastError();
    constexpr DWORD kTickMs = 20;
    const bool timeIsUp = receiveTimeoutMs_ > 0 && GetTickCount() - startedAt + kTickMs >= receiveTimeoutMs_;
    return error == ERROR_INTERNET_CONNECTION_ABORTED && timeIsUp ? kHttpTimeout : error;
}

void THttpPost::Fail(std::string_view call, DWORD error) const {
    const std::string message = nameFailedCall_ ? CallFailed(call) : Format("Системная ошибка. Код: %u. ", error);
    if (const char* fault = CertificateFault(error)) throw EOSError(message + fault, error);
    RaiseOSError(message, error);
}

std::string HttpPost(const THttpOptions& options, std::string_view body) {
    THttpPost post(options);
    post.Send(body);
    return post.ReadBody();
}

void AddRequestHeaders(void* request, std::string_view headers, TAddRequestHeaders add) {
    for (const std::string& line : TStringList(headers)) {
        if (Trim(line).empty()) continue;
        const std::string header = line + kLineBreak;
        if (!add(request, header.c_str(), -1, HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE)) {
            const DWORD error = GetLastError();
            RaiseOSError(CallFailed("HttpAddRequestHeaders"), error);
        }
    }
}

std::string BasicAuthorizationHeader(const std::string& login, const std::string& password) {
    return "Authorization: Basic " + Base64Encode(login + ':' + password) + kLineBreak;
}
