#include "tests/standins/HttpServer.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

// Nothing when the connection ends before the head does.
std::optional<HttpRequest> ReadRequest(const std::function<std::string()>& readSome) {
    std::string data;
    const auto readMore = [&] {
        const std::string more = readSome();
        data += more;
        return !more.empty();
    };
    size_t blankLine;
    while ((blankLine = data.find("\r\n\r\n")) == data.npos) {
        if (!readMore()) return {};
    }
    HttpRequest request{data.substr(0, blankLine + 2)};
    data.erase(0, blankLine + 4);
    const size_t length = TryStrToInt(request.Header("Content-Length")).value_or(0);
    while (data.size() < length && readMore()) continue;
    request.Body = data;
    return request;
}

}  // namespace

std::string HttpRequest::Path() const {
    return StrBetween(Head, " ", " ");
}

std::string HttpRequest::Header(std::string_view name) const {
    for (const std::string& line : SplitByChars(Head, "\n")) {
        const size_t colon = line.find(':');
        if (colon != line.npos && SameText(line.substr(0, colon), name)) return Trim(line.substr(colon + 1));
    }
    return {};
}

HttpReply HttpReply::Body(const std::string& body, int status, const std::string& headers) {
    return {Format("HTTP/1.1 %d %s\r\nContent-Length: %d\r\n%s\r\n", status, status == 200 ? "OK" : "Not OK",
                   body.size(), headers) +
                body,
            Then::KeepAlive};
}

HttpReply HttpReply::CutShort(const std::string& body) {
    const std::string whole = Body(body).Bytes;
    return Raw(whole.substr(0, whole.size() - (body.size() + 1) / 2));
}

HttpServer::HttpServer(Security security, int port)
    : identity_(security == Plain ? nullptr : &OwnTlsIdentity(security == Tls)),
      server_([this](TcpServer::Connection& connection) { Serve(connection); }, port, TcpServer::OwnAddress()) {}

void HttpServer::Answer(const std::vector<HttpReply>& replies) {
    const std::lock_guard lock(mutex_);
    replies_.insert(replies_.end(), replies.begin(), replies.end());
}

void HttpServer::AnswerWith(Responder responder) {
    const std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

std::string HttpServer::Url(std::string_view path) const {
    return Format("%s://%s:%d%s", identity_ ? "https" : "http", TcpServer::OwnAddress(), Port(), path);
}

std::vector<HttpRequest> HttpServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::string HttpServer::Received() const {
    std::string all;
    for (const HttpRequest& request : Requests()) all += request.Head + request.Body + '\n';
    return all;
}

void HttpServer::ForgetRequests() {
    const std::lock_guard lock(mutex_);
    requests_.clear();
}

void HttpServer::Serve(TcpServer::Connection& connection) try {
    TlsChannel tls(connection);
    if (identity_ && !tls.Handshake(*identity_)) return;
    while (const auto request = ReadRequest([&] { return identity_ ? tls.ReadSome() : connection.ReadSome(); })) {
        const HttpReply reply = Record(*request);
        std::this_thread::sleep_for(reply.Delay + std::chrono::milliseconds(nextDelayMs_.exchange(0)));
        identity_ ? tls.Write(reply.Bytes) : connection.Write(reply.Bytes);
        if (reply.Afterwards == HttpReply::Then::StaySilent) connection.Ignore();
        if (reply.Afterwards != HttpReply::Then::KeepAlive || SameText(request->Header("Connection"), "close")) return;
    }
} catch (const std::exception& error) {
    ADD_FAILURE() << "The web server failed: " << error.what();
}

HttpReply HttpServer::Record(const HttpRequest& request) {
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    if (!replies_.empty()) {
        const HttpReply reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
    const Responder responder = responder_;
    lock.unlock();
    if (responder) return responder(request);
    ADD_FAILURE() << "An unexpected request: " << request.Head;
    return HttpReply::Drop();
}
