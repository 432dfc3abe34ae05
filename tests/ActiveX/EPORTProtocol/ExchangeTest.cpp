// The pauses and time limits of a payment, on a clock of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ActiveX/EPORTProtocol/untEPORTExchange.h"
#include "common/rtl/Format.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/Operator.h"
#include "tests/support/StillClock.h"

using namespace testing;

namespace {

HttpReply Coded(int code) {
    return HttpReply::Body(Format("code=%d\r\ncmsg=Ответ %d\r\n", code, code));
}

class Exchange : public Test {
protected:
    std::vector<std::string> Modes() const {
        std::vector<std::string> modes;
        for (const HttpRequest& request : service.Requests()) {
            modes.push_back(request.Body.substr(0, request.Body.find('\r')));
        }
        return modes;
    }

    int Pay() {
        try {
            exchange.Pay(params);
            return 0;
        } catch (const EErrorDrv& error) {
            description = error.Description;
            return error.Code;
        }
    }

    Operator op;
    HttpServer service{HttpServer::Tls, 443};
    StillClock clock;
    TEPORTExchange exchange{clock};
    TExchParams params{.URLS = service.Url("/cp/fe"),
                       .TimeoutMs = 30000,
                       .StatusTimeout = 3,
                       .Account = "9161234567",
                       .Id = "1",
                       .Product = "12",
                       .Value = "100",
                       .OperatorName = "Связь"};
    std::string description;
};

TEST_F(Exchange, APendingPaymentIsAskedAboutEveryTwoSecondsUntilItsTimeIsUp) {
    service.Answer({Coded(2001), Coded(2001), Coded(0)});
    EXPECT_EQ(Pay(), 0);
    EXPECT_THAT(clock.Pauses, ElementsAre(2000, 2000));

    service.AnswerWith(
        [](const HttpRequest& request) { return request.Body.starts_with("CANCEL") ? Coded(0) : Coded(2002); });
    clock.Pauses.clear();
    EXPECT_EQ(Pay(), -10000);
    EXPECT_EQ(description, " (0) Ответ 0");
    EXPECT_THAT(clock.Pauses, ElementsAre(2000, 2000));
    EXPECT_THAT(Modes(),
                ElementsAre("OPERATION", "OPERATION", "OPERATION", "OPERATION", "OPERATION", "OPERATION", "CANCEL"));
}

TEST_F(Exchange, AConfirmationIsRepeatedWithoutPauseUntilItsTimeIsUp) {
    service.AnswerWith([this](const HttpRequest& request) {
        if (request.Body.starts_with("CANCEL")) return Coded(0);
        clock.Spend(1000);
        return Coded(3001);
    });
    op.Expect("Произвести пополнение?\r\nОператор: Связь\r\nСумма: 100").Press("Да");
    EXPECT_EQ(Pay(), -10000);
    EXPECT_EQ(description, "Превышен таймаут ожидания подтверждения. Операция отменена.");
    EXPECT_THAT(Modes(), ElementsAre("OPERATION", "CONFIRM", "CONFIRM", "CONFIRM", "CONFIRM", "CANCEL"));
    EXPECT_THAT(clock.Pauses, IsEmpty());
}

TEST_F(Exchange, ACancelThatIsStillQuestionedIsSentSevenTimesAtMost) {
    service.Answer({Coded(3001)});
    service.AnswerWith([](const HttpRequest&) { return Coded(3001); });
    op.Expect("Произвести пополнение?").Press("Нет");
    EXPECT_EQ(Pay(), -10000);
    EXPECT_EQ(description, " (3001) Ответ 3001");
    EXPECT_EQ(std::ranges::count(Modes(), "CANCEL"), 7);
}

// Through a proxy Wine repeats a POST without end, so the proxy goes no further than the options of the post.
TEST(EPortPost, GoesThroughTheProxyOnlyWhenAsked) {
    TExchParams params{.TimeoutMs = 5000, .ProxyServer = "proxy.invalid:3128", .MerchNumber = "7", .PinCode = "99"};
    for (const bool useProxy : {false, true}) {
        params.UseProxyServer = useProxy;
        const TLoggedPost post = TEPORTExchange::PostOptions(params, "https://gw.invalid:8443/cp/fe", 12);
        EXPECT_EQ(post.Proxy, useProxy ? "proxy.invalid:3128" : "");
        EXPECT_EQ(post.TlsPort, 443);
        EXPECT_EQ(post.TimeoutMs, 5000);
        EXPECT_EQ(post.Headers,
                  "X-Eport-Auth: point=7; card=\"\"; pin=\"99\"\r\nX-Eport-Mode: 1\r\n"
                  "Content-Type: text/plain; charset=windows-1251\r\nContent-Length: 12\r\n");
    }
}

}  // namespace
