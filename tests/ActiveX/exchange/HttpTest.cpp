/*
 * Tests the HTTP layer from both ends: what the caller gets back or catches, and what a local
 * HttpServer recorded. HttpPost is tried plain and over TLS, while TCommonExchangeHTTP goes
 * through the Exchange helper. Queued replies are used one for each request, so the size of
 * Requests also shows whether a failed post was repeated. Splitting the header text is checked
 * without a network, by passing AddRequestHeaders a function that records its arguments.
 */
#include <windows.h>

#include <wininet.h>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/exchange/untCommonHTTPExchange.h"
#include "common/rtl/Exceptions.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/HostTimer.h"
#include "tests/support/Operator.h"
#include "tests/support/OwnLog.h"
#include "tests/support/Sandbox.h"

using namespace std::chrono_literals;
using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

constexpr int kPatientMs = 30'000;

std::string Post(const HttpServer& server, std::string_view body, std::uint32_t timeoutMs = kPatientMs) {
    return HttpPost({.Url = ParseUrl(server.Url()), .ReceiveTimeoutMs = timeoutMs}, body);
}

// Runs the client through its three steps in order: set up, send, read. The Content-Length of 5
// matches the bytes of SUM=1.
THttpAnswer Exchange(int port, const std::string& url, std::uint32_t timeoutMs = kPatientMs) {
    TCommonExchangeHTTP client(port);
    client.InitHTTP("", "Content-Type: text/x-pay\r\nContent-Length: 5\r\n", url, timeoutMs);
    client.WriteDataHTTP("SUM=1");
    return client.ReadDataHTTP();
}

struct HeaderCall {
    std::string Text;
    DWORD Length;
    DWORD Modifiers;

    bool operator==(const HeaderCall&) const = default;
};

// What the stand-in for HttpAddRequestHeaders was given, and at which call it fails.
std::vector<HeaderCall> headerCalls;
// Counted from 1, because the size is compared after the call is stored; 0 therefore never matches
// and no call fails.
size_t failingHeaderCall = 0;

BOOL WINAPI RecordHeader(void*, const char* text, DWORD length, DWORD modifiers) {
    headerCalls.push_back({text, length, modifiers});
    if (headerCalls.size() != failingHeaderCall) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // namespace

TEST(Http, AddsEachHeaderInACallOfItsOwn) {
    // A length of -1 tells WinINet that the text ends at its null.
    constexpr DWORD kWhole = -1;
    constexpr DWORD kReplace = HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE;
    // The blank line must be skipped, and the last header, which has no line end, must be given
    // one.
    const std::string headers = "Connection: close\r\nContent-Type: text/xml\r\n\r\nUser-Agent: Mozilla";

    AddRequestHeaders(nullptr, headers, RecordHeader);
    EXPECT_THAT(headerCalls, testing::ElementsAre(HeaderCall{"Connection: close\r\n", kWhole, kReplace},
                                                  HeaderCall{"Content-Type: text/xml\r\n", kWhole, kReplace},
                                                  HeaderCall{"User-Agent: Mozilla\r\n", kWhole, kReplace}));

    // The records are global, so those of the first run have to be cleared. With the second call
    // failing, a count of 2 shows that the third header was never tried.
    headerCalls.clear();
    failingHeaderCall = 2;
    EXPECT_THAT([&] { AddRequestHeaders(nullptr, headers, RecordHeader); },
                Raises<EOSError>(StartsWith("Ошибка при выполнении HttpAddRequestHeaders: ")));
    EXPECT_EQ(headerCalls.size(), 2u);
}

TEST(Http, EveryHeaderArrives) {
    HttpServer server(HttpServer::Tls);
    server.Answer({HttpReply::Body("")});
    HttpPost({.Url = ParseUrl(server.Url()),
              .Headers = "Content-Type: text/xml; charset=windows-1251\r\n" + BasicAuthorizationHeader("a", "b") +
                         "User-Agent: Mozilla\r\nX-Mode: 1\r\n",
              .ReceiveTimeoutMs = kPatientMs},
             "x");
    const HttpRequest request = server.Requests().at(0);
    // Connection was not among the headers passed in, so HttpPost adds it. The value YTpi below is
    // a:b in Base64.
    EXPECT_EQ(request.Header("Connection"), "close");
    EXPECT_EQ(request.Header("Content-Type"), "text/xml; charset=windows-1251");
    EXPECT_EQ(request.Header("Authorization"), "Basic YTpi");
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla");
    EXPECT_EQ(request.Header("X-Mode"), "1");
}

TEST(Http, SplitsAddresses) {
    const auto parts = [](const char* text) {
        const TUrl url = ParseUrl(text);
        return std::tuple(url.Host, url.Path, url.Port, url.Secure);
    };
    EXPECT_EQ(parts("https://a.invalid/b/c.cgi?d=1"), std::tuple("a.invalid", "/b/c.cgi?d=1", 443, true));
    EXPECT_EQ(parts("HTTP://a.invalid/"), std::tuple("a.invalid", "/", 80, false));
    // Secure follows the scheme and not the port: 443 under http gives false.
    EXPECT_EQ(parts("http://a.invalid:443/b"), std::tuple("a.invalid", "/b", 443, false));
    EXPECT_THAT([] { ParseUrl("a.invalid"); }, Raises<EOSError>(StartsWith("Ошибка в URL \"a.invalid\":")));
}

TEST(Http, PostsBytesAndKeepsNoCookies) {
    const OwnLog log;
    // These are 40,004 bytes with a null near the end: code that measured the body as a C string
    // would stop at 40,000.
    const std::string bytes = std::string(40'000, '\xFF') + '\0' + "end";
    for (const auto security : {HttpServer::Plain, HttpServer::Tls}) {
        HttpServer server(security);
        // The first reply sets a cookie that the second request must not return. Its 500 status
        // must not cost the caller the body.
        server.Answer({HttpReply::Body(bytes, 500, "Set-Cookie: id=1\r\n").After(100ms), HttpReply::Body("")});
        const THttpOptions options{.Url = ParseUrl(server.Url("/a?b=c")),
                                   .Headers = BasicAuthorizationHeader("Я", "pw"),
                                   .ReceiveTimeoutMs = kPatientMs,
                                   .Login = "Я",
                                   .Password = "pw"};
        EXPECT_EQ(HttpPost(options, "first"), bytes);
        EXPECT_EQ(HttpPost(options, bytes), "");

        const HttpRequest request = server.Requests().at(1);
        EXPECT_THAT(request.Head, StartsWith("POST /a?b=c HTTP/1.1\r\n"));
        // Я is the single byte DF in windows-1251, so the encoded bytes are DF 3A 70 77.
        EXPECT_EQ(request.Header("Authorization"), "Basic 3zpwdw==");
        EXPECT_EQ(request.Header("Cookie") + request.Header("Accept"), "");
        EXPECT_EQ(request.Body, bytes);
    }
    EXPECT_THAT(log.Text(), Not(HasSubstr("first")));
}

TEST(Http, ADroppedRequestArrivesOnce) {
    for (const auto security : {HttpServer::Plain, HttpServer::Tls}) {
        HttpServer server(security);
        // The first reply offers to keep the connection open, yet the second request must still
        // ask to close it and must be recorded once, though its answer never comes.
        server.Answer({HttpReply::Body("checked", 200, "Connection: keep-alive\r\n"), HttpReply::Drop()});
        EXPECT_EQ(Post(server, "check"), "checked");
        // Either a failure or an empty answer.
        try {
            EXPECT_EQ(Post(server, "pay"), "");
        } catch (const EOSError& error) {
            EXPECT_NE(error.ErrorCode, kHttpTimeout);
        }
        ASSERT_EQ(server.Requests().size(), 2u);
        EXPECT_EQ(server.Requests()[1].Header("Connection"), "close");
    }
}

TEST(Http, FailsWhenTheServerIsSilentBreaksOffOrIsAbsent) {
    for (const auto security : {HttpServer::Plain, HttpServer::Tls}) {
        HttpServer server(security);
        // One queue serves three posts: the silent one ends after its own 1000 ms with 12002, the
        // WinINet timeout; the cut one must throw and not return part of an amount; the third
        // works again. Three requests in all mean that neither failure was resent.
        server.Answer({HttpReply::Silence(), HttpReply::CutShort("SUM=1000"), HttpReply::Body("well")});
        EXPECT_THAT([&] { Post(server, "pay", 1000); }, Raises<EOSError>(HasSubstr("Код: 12002")));
        EXPECT_THROW(Post(server, "pay"), EOSError);
        EXPECT_EQ(Post(server, "pay"), "well");
        EXPECT_EQ(server.Requests().size(), 3u);
    }
    // The temporary server is gone at the end of this statement, so nothing listens at the
    // address.
    const std::string closed = HttpServer().Url();
    EXPECT_THAT([&] { Exchange(ParseUrl(closed).Port, closed); },
                Raises<EOSError>(StartsWith("Ошибка при выполнении HttpSendRequest: ")));
}

TEST(Http, TheHostsTimersRunWhileTheServerTakesItsTime) {
    for (const auto security : {HttpServer::Plain, HttpServer::Tls}) {
        HttpServer server(security);
        server.Answer({HttpReply::Body(std::string(5000, 'x')).After(1000ms)});
        const HostTimer timer(20, [] {});
        EXPECT_EQ(Post(server, "pay"), std::string(5000, 'x'));
        // A 20 ms timer could tick about 50 times in the second of waiting; 10 leaves room for a
        // slow machine.
        EXPECT_GE(timer.Ticks(), 10);
    }
}

TEST(Http, GoesThroughTheNamedProxy) {
    // Names under .invalid do not resolve, so the answer must have come through the proxy, which
    // is sent the whole address in place of a path.
    HttpServer proxy;
    proxy.Answer({HttpReply::Body("relayed")});
    const std::string address = TcpServer::OwnAddress() + ':' + std::to_string(proxy.Port());
    EXPECT_EQ(
        HttpPost({.Url = ParseUrl("http://a.invalid:81/b"), .ReceiveTimeoutMs = kPatientMs, .Proxy = address}, "x"),
        "relayed");
    EXPECT_EQ(proxy.Requests().at(0).Path(), "http://a.invalid:81/b");
}

TEST(Http, AnUntrustedCertificateFailsTheRequestUnsentAndAsksNoOne) {
    HttpServer server(HttpServer::UntrustedTls);
    // This would answer any request, so the empty list at the end shows that nothing was sent, not
    // that no reply was ready.
    server.AnswerWith([](const HttpRequest&) { return HttpReply::Body("paid"); });
    // Any dialog fails the test.
    const Operator op;
    const std::string trust = "Сертификат сервера выдан центром сертификации, которому этот компьютер не доверяет";
    EXPECT_THAT([&] { Post(server, "pay"); }, Raises<EOSError>("Системная ошибка. Код: 12045. " + trust));
    EXPECT_THAT([&] { Exchange(server.Port(), server.Url()); },
                Raises<EOSError>("Ошибка при выполнении HttpSendRequest: " + trust));
    EXPECT_TRUE(server.Requests().empty());
}

TEST(CommonExchangeHTTP, UsesTlsOnItsOwnPortAndLogsEachStep) {
    const OwnLog log;
    HttpServer server(HttpServer::Tls, 443);
    server.Answer({HttpReply::Body("ERROR=0", 404), HttpReply::Silence()});
    const std::string url = "http://" + TcpServer::OwnAddress() + ":8080/pay.cgi";

    const THttpAnswer answer = Exchange(443, url);
    EXPECT_EQ(answer.Body, "ERROR=0");
    EXPECT_EQ(answer.Headers, "HTTP/1.1 404 Not OK\r\nContent-Length: 7\r\n\r\n");
    const HttpRequest request = server.Requests().at(0);
    EXPECT_THAT(request.Head, AllOf(StartsWith("POST /pay.cgi HTTP/1.1\r\n"), HasSubstr("\nAccept: text/plain\r"),
                                    HasSubstr("\nContent-Type: text/x-pay\r")));
    EXPECT_EQ(request.Body, "SUM=1");
    EXPECT_THAT(log.Text(), AllOf(HasSubstr("Url = " + url), HasSubstr("SUM=1"), HasSubstr("Data = ERROR=0")));

    // The second reply is silence, and here a timeout arrives as EErrorDrv, not as EOSError.
    EXPECT_THAT([&] { Exchange(443, url, 1000); }, Raises<EErrorDrv>("Таймаут ожидания ответа от АС истек"));
}
