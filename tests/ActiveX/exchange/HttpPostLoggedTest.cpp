/*
 * Posts through HttpPostLogged to a local HttpServer and compares the returned answer, the
 * requests the server recorded and the text OwnLog captured. Replies are queued before a post is
 * made and are used up in that order. The retry test reverses this: its post starts on another
 * thread while the port is still closed, and the server comes up later.
 */
#include <future>
#include <thread>

#include "ActiveX/exchange/untHttpPostLogged.h"
#include "common/rtl/Exceptions.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/OwnLog.h"
#include "tests/support/Sandbox.h"

using namespace std::chrono_literals;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

constexpr std::uint32_t kPatientMs = 30'000;

// Gathers each piece of the log from a match to its line end and closes it with '|', so one
// comparison checks the number, order and wording of the lines. In a line without an end, find
// gives npos and substr stops at the end of the log.
std::string Lines(const std::string& log, std::string_view text) {
    std::string found;
    for (size_t at = log.find(text); at != log.npos; at = log.find(text, at + 1)) {
        found += log.substr(at, log.find("\r\n", at) - at) + '|';
    }
    return found;
}

}  // namespace

TEST(HttpPostLogged, LogsLengthsAloneAndSendsWhatItIsGiven) {
    const OwnLog log;
    HttpServer server(HttpServer::Tls);
    server.Answer({HttpReply::Body("<card>4000001234567899</card>", 500, "X-Token: t0k3n\r\n"), HttpReply::Body("")});
    const std::string url = server.Url("/xml?term=1");
    const TLoggedPost post{.Name = "GPLS",
                           .Url = url,
                           .Headers = "Authorization: Basic c2VjcmV0\r\nX-Pin: 1234\r\n",
                           .TimeoutMs = kPatientMs,
                           .ReadHeaders = true};

    const THttpAnswer answer = HttpPostLogged(post, "<pan>4000001234567899</pan>");
    EXPECT_EQ(answer.Body, "<card>4000001234567899</card>");
    EXPECT_THAT(answer.Headers, AllOf(StartsWith("HTTP/1.1 500 Not OK\r\n"), HasSubstr("X-Token: t0k3n\r\n")));
    const HttpRequest request = server.Requests().at(0);
    EXPECT_THAT(request.Head, StartsWith("POST /xml?term=1 HTTP/1.1\r\n"));
    EXPECT_EQ(request.Header("Accept"), "text/xml");
    EXPECT_EQ(request.Header("X-Pin"), "1234");
    EXPECT_EQ(request.Body, "<pan>4000001234567899</pan>");

    // ReadHeaders is left out here, so the headers stay empty, and an empty AcceptType replaces
    // the text/xml seen above.
    EXPECT_EQ(HttpPostLogged({.Url = url, .AcceptType = "", .TimeoutMs = 1000}, "x").Headers, "");
    EXPECT_EQ(server.Requests().at(1).Header("Accept"), "");

    // 27 is the length of the posted body: 5 for the opening tag, 16 digits and 6 for the closing
    // tag.
    EXPECT_EQ(Lines(log.Text(), "Запрос"), "Запрос GPLS к серверу Timeout: 30000 URL: " + url +
                                               " (27)|Запрос к серверу Timeout: 1000 URL: " + url + " (1)|");
    EXPECT_EQ(Lines(log.Text(), "Получен"), "Получен ответ. (29)|Получен ответ. (0)|");
    EXPECT_THAT(log.Text(), AllOf(Not(HasSubstr("4000001234567899")), Not(HasSubstr("c2VjcmV0")),
                                  Not(HasSubstr("1234\r")), Not(HasSubstr("t0k3n"))));
}

TEST(HttpPostLogged, AFixedPortTakesTlsWhateverTheUrlSays) {
    HttpServer server(HttpServer::Tls, 443);
    server.Answer({HttpReply::Body("ok")});
    // The server listens with TLS on 443, so an answer means that the http scheme and port 8080
    // were both overridden.
    const std::string url = "http://" + TcpServer::OwnAddress() + ":8080/pay";
    EXPECT_EQ(HttpPostLogged({.Url = url, .TlsPort = 443, .TimeoutMs = kPatientMs}, "x").Body, "ok");
    EXPECT_EQ(server.Requests().at(0).Path(), "/pay");
}

TEST(HttpPostLogged, TriesAgainOnlyWhatCannotHaveArrived) {
    const OwnLog log;
    constexpr int kPort = 8089;
    const std::string url = "http://" + TcpServer::OwnAddress() + ':' + std::to_string(kPort) + "/pay";
    // Refusals can come quickly, so the count has to outlast the 300 ms before the server listens.
    const TLoggedPost post{.Url = url, .TimeoutMs = kPatientMs, .Attempts = 1'000'000};

    // Refused until the server starts listening.
    auto paid = std::async(std::launch::async, [&] { return HttpPostLogged(post, "pay").Body; });
    std::this_thread::sleep_for(300ms);
    {
        HttpServer server(HttpServer::Plain, kPort);
        server.Answer({HttpReply::Body("paid"), HttpReply::Drop()});
        EXPECT_EQ(paid.get(), "paid");
        EXPECT_EQ(Lines(log.Text(), "Запрос"), "Запрос к серверу Timeout: 30000 URL: " + url + " (3)|");

        // A request that reached the server is not sent again.
        try {
            EXPECT_EQ(HttpPostLogged(post, "pay").Body, "");
        } catch (const EOSError&) {
        }
        EXPECT_EQ(server.Requests().size(), 2u);
    }

    // The server went with its scope, so the port refuses again. 12029 is the WinINet code for a
    // failed connection.
    EXPECT_THAT([&] { HttpPostLogged({.Url = url, .TimeoutMs = kPatientMs, .Attempts = 3}, "pay"); },
                Raises<EOSError>(HasSubstr("Код: 12029.")));
}
