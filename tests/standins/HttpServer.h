// A web server on this process's own loopback address, plain or with TLS, that records each request and answers it
// from a script.
//
//     HttpServer gateway(HttpServer::Tls, 443);
//     gateway.Answer({HttpReply::Body("ERROR=0\r\n"), HttpReply::Drop()});
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include "common/rtl/Handles.h"
#include "tests/standins/TlsChannel.h"

struct HttpRequest {
    // The request line and the header lines, each with its CR LF.
    std::string Head;
    std::string Body;

    std::string Path() const;
    // Empty when there is no such header.
    std::string Header(std::string_view name) const;
};

struct HttpReply {
    enum class Then { Close, KeepAlive, StaySilent };

    // Leaves the connection open for another request, as real servers do, unless the request says "close".
    // `headers` are further lines, each with its CR LF.
    static HttpReply Body(const std::string& body, int status = 200, const std::string& headers = {});
    // Announces the whole body and closes in the middle of it.
    static HttpReply CutShort(const std::string& body);
    static HttpReply Raw(std::string bytes) { return {std::move(bytes)}; }
    static HttpReply Drop() { return {}; }
    static HttpReply Silence() { return {.Afterwards = Then::StaySilent}; }

    HttpReply After(std::chrono::milliseconds delay) const { return {Bytes, Afterwards, delay}; }

    std::string Bytes;
    Then Afterwards = Then::Close;
    std::chrono::milliseconds Delay{};
};

class HttpServer {
public:
    enum Security { Plain, Tls, UntrustedTls };
    // Runs on the server's thread.
    using Responder = std::function<HttpReply(const HttpRequest&)>;

    // Port 0 takes a free one.
    explicit HttpServer(Security security = Plain, int port = 0);

    // One reply for each of the next requests.
    void Answer(const std::vector<HttpReply>& replies);
    // For the requests that find no reply waiting. Without a responder such a request fails the test.
    void AnswerWith(Responder responder);

    std::string Url(std::string_view path = "/") const;
    int Port() const { return server_.Port(); }
    std::vector<HttpRequest> Requests() const;
    // Every request's head and body, one after another.
    std::string Received() const;
    // So that what it keeps does not grow with a long run.
    void ForgetRequests();
    // The reply to the next request, whichever it is, comes this much later than it would.
    void DelayNext(std::chrono::milliseconds delay) { nextDelayMs_ = delay.count(); }

private:
    void Serve(TcpServer::Connection& connection);
    HttpReply Record(const HttpRequest& request);

    const TlsIdentity* identity_;
    // Not a std::mutex, whose event, made when two threads first contend, a benchmark would count against the driver.
    mutable TCriticalSection mutex_;
    std::deque<HttpReply> replies_;
    Responder responder_;
    std::vector<HttpRequest> requests_;
    std::atomic<long long> nextDelayMs_ = 0;
    // Last, so that its thread ends first.
    TcpServer server_;
};
