// The pauses and the bound of a pending payment, on a clock of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ActiveX/APProtocol/untAPDataXchg.h"
#include "ActiveX/base/untErrors.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/StillClock.h"

using namespace testing;

namespace {

HttpReply Reply(const std::string& code, const std::string& id = {}) {
    const std::string idElement = id.empty() ? "" : "<SystemTransactionId>" + id + "</SystemTransactionId>";
    return HttpReply::Body("<?xml version=\"1.0\"?><A><Code>" + code + "</Code>" + idElement + "</A>");
}

// Pauses are recorded by the clock instead of being slept through, so a pending payment takes no
// real time. AgentPay writes the service's id into the last argument, which starts as "earlier" to
// show when it was left alone.
class DataXchg : public Test {
protected:
    std::optional<std::string> Pay(std::uint32_t timeoutMs) {
        return exchange.AgentPay({TcpServer::OwnAddress(), timeoutMs, "5", "9161234567"}, 100, 7, id);
    }

    HttpServer server{HttpServer::Tls, 777};
    StillClock clock;
    TAPDataXchg exchange{clock};
    std::string id = "earlier";
};

TEST_F(DataXchg, APendingPaymentIsAskedAboutEveryFiveSeconds) {
    server.Answer({Reply("PaymentPending", "41"), Reply("PaymentPending"), Reply("PaymentSucceeded")});
    EXPECT_EQ(Pay(30000), "PaymentSucceeded");
    // Three requests have two pauses between them; none follows the deciding answer.
    EXPECT_THAT(clock.Pauses, ElementsAre(5000, 5000));
    EXPECT_EQ(id, "41");
}

TEST_F(DataXchg, NoRequestGoesOutOnceTheTimeOutHasPassed) {
    server.AnswerWith([](const HttpRequest&) { return Reply("PaymentPending"); });
    EXPECT_EQ(Pay(12000), std::nullopt);
    // Requests go out at 0, 5000 and 10000 ms; a fourth would fall at 15000, past the bound of
    // 12000. An empty result means undecided, not refused.
    EXPECT_THAT(server.Requests(), SizeIs(3));
    EXPECT_EQ(id, "earlier");
}

TEST_F(DataXchg, AnAnswerWithoutItsCodeIsALinkError) {
    // The code is empty, under a tag in the wrong case, or absent with the whole body.
    for (const char* body : {"<A><Code/></A>", "<A><code>PaymentSucceeded</code></A>", ""}) {
        server.Answer({HttpReply::Body(body)});
        try {
            Pay(30000);
            // Reached only if no exception came, which would otherwise pass unnoticed.
            ADD_FAILURE() << body;
        } catch (const EErrorDrv& error) {
            EXPECT_EQ(error.Code, -2007) << body;
        }
    }
}

}  // namespace
