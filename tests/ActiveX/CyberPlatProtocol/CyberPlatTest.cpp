/*
 * Drives the payment driver through this protocol against a fake gateway and checks requests,
 * return codes, cashier dialogs and slips. A payment has two steps: CheckPayment sends pay_check,
 * then the OnLineAuthorization call asks the cashier and sends pay; pay_status requests may follow
 * when a step fails. Network adapts the gateway to the shared tables joined through kData, while
 * the CyberPlat fixture serves tests that script replies one by one. Replies queued with Answer
 * are used up first, in order, and the AnswerWith handler serves what comes after them, so each
 * test must queue exactly the replies its steps consume.
 */
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "tests/ActiveX/CyberPlatProtocol/Gateway.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/WaitTable.h"

using namespace testing;

namespace {

// The first line of the question that Arrange spells out in full; tests using this constant do not
// pin the amounts and names below it.
constexpr char kConfirmation[] = "Подтверждение платежа клиентом";
// Both fields are zero, which is enough for a check as well as for a payment to succeed. ReplyFor
// also cuts its bytes short.
const HttpReply kGood = Gateway::Signed("ERROR=0|RESULT=0|");

// Works on the encoded body, where %3D is the equals sign and %0D starts the line end after the
// value. The session is all digits, so encoding leaves it unchanged.
std::string SessionOf(const HttpRequest& request) {
    return StrBetween(request.Body, "SESSION%3D", "%0D");
}

// The fields must already be percent-encoded, each with its closing %0D%0A, because nothing is
// encoded here.
std::string Form(const std::string& encodedFields) {
    return "inputmessage=%3C%EF%EE%E4%EF%E8%F1%FC+1%3E" + encodedFields + "%3Cend%3E";
}

// Arrange must run before Pay, since it sets the replies, the expected question and silent_.
// CheckApproved relies on firstSlip_, which Pay fills in between the two steps.
class Network : public OutsideSystem, public Gateway {
public:
    explicit Network(Driver& driver) : Gateway(driver), driver_(driver) {
        // The slips expected in CheckApproved are laid out for this width of 32: the seven-letter
        // header gets 12 spaces before it and 13 after.
        driver.Set({{"CharLineLength", 32}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    // The check succeeds, unless nobody is there; the payment, and the status requests after it, go as asked.
    void Arrange(Behaviour behaviour) override {
        silent_ = behaviour == Behaviour::StaysSilent;
        const bool absent = behaviour == Behaviour::IsAbsent;
        // Refusal and silence get 60 so that their result does not come from the polling time
        // running out; for the others 1 keeps repeated status requests short.
        const bool patient = silent_ || behaviour == Behaviour::Refuses;
        driver_.SetProtocolSettings(
            {{"URL", absent ? "https://127.255.255.254/" : Url("/cgi-bin/")}, {"StatusTimeout", patient ? "60" : "1"}});
        // With nobody there the check itself fails, so no reply is needed and no question may be
        // expected.
        if (absent) return;
        Answer({Signed("DATE=05.03.2024 14:05:09|ERROR=0|RESULT=0|TransID=T1|OpName=Сеть|Account=LS-55|")});
        // The reply is built once and captured by value, so the payment and each status request
        // after it get the same answer, and the lambda does not depend on this call's locals.
        AnswerWith([reply = ReplyFor(behaviour)](const HttpRequest&) { return reply; });
        // The sum is the payment plus commission: 101.00 + 2.53 = 103.53. The question writes it
        // with a comma, the request and the slips with a point.
        driver_.Operator
            .Expect(
                "Подтверждение платежа клиентом\r\nНомер телефона: 9161234567\r\nСумма с учётом НДС: 103,53\r\n"
                "Оператор: ООО Связь\r\nЛицевой счёт: 9161234567")
            .Press("Да");
    }

    // Returns the code of the first step that fails. A failed check ends here, so the payment
    // request is not sent.
    int Pay() override {
        driver_.Set("ResponseTimeout", 30);
        if (const int code = CheckPayment(driver_)) return code;
        // Must be read before the second call, which replaces TextStr with the payment's own slip
        // or empties it.
        firstSlip_ = driver_.GetText("TextStr");
        // Shortened only after the check has passed, so that the check keeps its 30 and only the
        // unanswered requests run into the short limit.
        if (silent_) driver_.Set("ResponseTimeout", 2);
        return driver_.Call("OnLineAuthorization");
    }

    // Counts only the requests that move money; checks and status requests do not, and a payment
    // sent twice would show as 2.
    int MoneyRequests() const override { return std::ranges::count(Handlers(), "pay"); }
    // The qualified name keeps this override from calling itself.
    std::string Received() const override { return HttpServer::Received(); }

    void CheckApproved() override {
        ASSERT_THAT(Handlers(), ElementsAre("pay_check", "pay"));
        const std::string session = SessionOf(Requests()[0]);
        std::string moment;
        // The session starts with the time as two-digit groups in reverse, seconds first. Reading
        // the pairs from the back restores it: 300514050324 gives 240305140530, that is 14:05:30
        // on 5 March 2024. The index is signed so that stepping below zero ends the loop.
        for (int at = 10; at >= 0; at -= 2) moment += session.substr(at, 2);
        // Fixed-width digits from year down to second compare as text in order of time, so the
        // session must have been made between construction and now.
        EXPECT_THAT(moment, AllOf(Ge(start_), Le(FormatDateTime("yymmddhhnnss", Now()))));
        // The rest of the session is an eight-digit count of the payments before this one, zero
        // for a new driver.
        EXPECT_EQ(session.substr(12), "00000000");
        // The check and the payment must carry the same fields under the same session; only the
        // handler they are sent to differs.
        for (const HttpRequest& request : Requests()) {
            EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
            EXPECT_EQ(request.Body,
                      Form("SD%3D17031%0D%0AAP%3D17032%0D%0AOP%3D17034%0D%0ASESSION%3D" + session +
                           "%0D%0ANUMBER%3D9161234567%0D%0AAMOUNT%3D101%2E00%0D%0AAMOUNT%5FALL%3D103%2E53%0D%0A"));
        }
        EXPECT_THAT(driver_.Operator.ProgressMessages(), Contains("Производится авторизация. Подождите..."));
        ExpectProperties(driver_, {{"AuthCode", "A1B2"},
                                   {"ReferenceNumber", "T2"},
                                   {"ResponseCode", "0"},
                                   {"TerminalID", "17032"},
                                   {"NeedAccount", "0"},
                                   {"AuthState", "0"}});
        // The operator's name joined with OpName takes 14 characters, too many beside the 22 of
        // its label in a line of 32, so it moves to a line of its own. The second slip has the
        // 9-character name alone, and 22 + 1 + 9 fits exactly.
        EXPECT_EQ(firstSlip_,
                  "            МАГАЗИН             \r\n"
                  "          ID кассы 170          \r\n"
                  "            Слип № 1            \r\n"
                  "ID платежа                    T1\r\n"
                  "\r\n"
                  "Дата, время  05.03.2024 14:05:09\r\n"
                  "Оплата услуг оператора          \r\n"
                  "                  ООО Связь/Сеть\r\n"
                  "Лицевой счёт          9161234567\r\n"
                  "Лиц. счёт от сервера       LS-55\r\n"
                  "\r\n"
                  "К оплате              103.53 руб\r\n"
                  "К зачислению          101.00 руб\r\n"
                  "Комиссия                2.53 руб\r\n"
                  "\r\n"
                  "ПОДПИСЬ\r\n"
                  "              __________________\r\n"
                  "            Спасибо             \r\n");
        // The identifier, time and authorization code come from the payment's reply, not the
        // check's: T2 and 14:05:30 instead of T1 and 14:05:09. The slip number has moved on as
        // well.
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "            МАГАЗИН             \r\n"
                  "          ID кассы 170          \r\n"
                  "            Слип № 2            \r\n"
                  "ID платежа                    T2\r\n"
                  "\r\n"
                  "Дата, время  05.03.2024 14:05:30\r\n"
                  "Оплата услуг оператора ООО Связь\r\n"
                  "Лицевой счёт          9161234567\r\n"
                  "\r\n"
                  "Оплачено              103.53 руб\r\n"
                  "Зачислено             101.00 руб\r\n"
                  "Комиссия                2.53 руб\r\n"
                  "\r\n"
                  "Код авторизации:            A1B2\r\n"
                  "            Спасибо             \r\n");
    }

    // The successful check left a slip in TextStr, so the empty text proves that a refused payment
    // clears it.
    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Ошибка в поле <ERRMSG>: Нет средств");
        ExpectProperties(driver_, {{"TextStr", ""}, {"AuthState", "0"}});
    }

private:
    static HttpReply ReplyFor(Behaviour behaviour) {
        switch (behaviour) {
            case Behaviour::Approves:
                // Lower-case names and an empty error field must be accepted just like ERROR=0, so
                // this row also covers how tolerant the parsing is.
                return Signed("date=05.03.2024 14:05:30|error=|result=0|transid=T2|authcode=A1B2|OpName=Сеть|");
            case Behaviour::Refuses: return Signed("ERROR=21|RESULT=7|ERRMSG=Нет средств|");
            // Starts from an answer that would succeed whole, so only the cut can make the payment
            // fail.
            case Behaviour::CutsAnswerShort: return HttpReply::CutShort(kGood.Bytes);
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            // The fields report success but the body is not signed, so the driver must not take it
            // for an approval.
            case Behaviour::AnswersGarbage: return HttpReply::Body("ERROR=0\r\nRESULT=0\r\n");
            default: return HttpReply::Silence();
        }
    }

    Driver& driver_;
    // Taken at construction, before a request can be made, so it is a lower bound for the time
    // inside the session.
    const std::string start_ = FormatDateTime("yymmddhhnnss", Now());
    bool silent_ = false;
    std::string firstSlip_;
};

// An absent gateway fails during the check and therefore expects no money request. Silence has a
// code of its own, -2003, while refusal, a cut answer and an unsigned one all end in -10000.
const ProtocolData kData{
    .Protocol = kCyberPlat,
    .Connect = [](Driver& driver) { return std::make_unique<Network>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -10000, .MoneyRequests = 0, .Seconds = 1},
              {.Does = Behaviour::StaysSilent, .Code = -2003, .Seconds = 4},
              {.Does = Behaviour::CutsAnswerShort, .Code = -10000, .Seconds = 1},
              {.Does = Behaviour::AnswersGarbage, .Code = -10000, .Seconds = 1}},
    .ChangedSettings = {{"OperatorsCount", "1"},
                        {"Operator1", TestOperator()},
                        {"SecondResponse", "0"},
                        {"TerminalID", "501"},
                        {"StatusTimeout", "25"},
                        {"DealerCode", "502"},
                        {"OperatorCode", "503"},
                        {"SecretKeyPass", kTestPassword},
                        {"PublicKeySerial", "1000000000"},
                        {"URL", "https://other.invalid/"}},
    .FormCaption = "Параметры АС \"Киберплат\"",
    // The service, not the driver, judges a payment without a number; none from before goes out.
    .WithoutCard = {{.Type = kServicePayment,
                     .Code = 0,
                     .Arrange =
                         [](Driver&, OutsideSystem& outside) {
                             // The cast holds only because Connect above creates a Network. One
                             // reply is queued, for the check.
                             static_cast<Network&>(outside).Answer({Gateway::Signed(
                                 "DATE=05.03.2024 14:05:09|ERROR=0|RESULT=0|TransID=T1|OpName=Сеть|Account=LS-55|")});
                         },
                     .Sum = 101}},
    .PaidWith = {kTestAccount},
};

JOIN_FAILURE_TABLE(CyberPlat, kData);
// The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
// commas inside the initializer would otherwise split it into several macro arguments.
JOIN_WAIT_TABLE(CyberPlat, (SlowAnswer{kData, [](Driver&, OutsideSystem& network, DWORD ms) {
                                           static_cast<Network&>(network).DelayNext(std::chrono::milliseconds(ms));
                                       }}));
JOIN_CALLS_DURING_WAITS(CyberPlat, kData);

class CyberPlat : public Test {
protected:
    // The second call, with the cashier's answer; `failure` is the gateway's error that they are then shown.
    int Confirm(const char* answer = "Да", const std::string& failure = {}) {
        driver.Operator.Expect(kConfirmation).Press(answer);
        if (!failure.empty()) driver.Operator.Expect(failure).Press("ОК");
        return driver.Call("OnLineAuthorization");
    }

    // Must stay declared before gateway, which is constructed from it and is destroyed first.
    Driver driver{kCyberPlat};
    Gateway gateway{driver};
};

// One row of a reply table: the fields to be signed and sent, then the code and the description
// the driver must end with.
struct Outcome {
    const char* Answer;
    int Code;
    const char* Description;
};

TEST_F(CyberPlat, KeysAreLoadedAgainOnlyWhenTheirSettingsChange) {
    const std::string folder = TestFolder("Keys");
    // Prepares a payment and returns the library calls made since the last look, so an empty
    // result means that the loaded keys were reused.
    const auto loads = [&] {
        EXPECT_EQ(PreparePayment(driver), 0);
        return gateway.Library.TakeCalls();
    };
    // Five calls make one full load: three objects created and two key files read.
    EXPECT_THAT(loads(), SizeIs(5));
    EXPECT_THAT(loads(), IsEmpty());
    // Changing the public key's serial alone reloads the secret key too.
    driver.SetProtocolSettings({{"PublicKeySerial", "7"}});
    EXPECT_THAT(loads(), SizeIs(5));
    driver.Set("PathAC", folder);
    EXPECT_THAT(loads(), ElementsAre("new Signer", "new Secret", "new Public",
                                     Format("Secret.LoadFromFile(&'%ssecret.key', &'%s')", folder, kTestPassword),
                                     Format("Public.LoadFromFile(&'%spubkeys.key', &7)", folder)));

    gateway.Answer({kGood});
    EXPECT_EQ(CheckPayment(driver), 0);
    // A payment check with loaded keys makes just two calls, one with each key, and loads nothing.
    EXPECT_THAT(gateway.Library.Calls(), ElementsAre(EndsWith("', &Secret)"), EndsWith("', &Public)")));

    driver.SetProtocolSettings({{"SecretKeyPass", "wrong"}});
    EXPECT_EQ(PreparePayment(driver), -199);
    EXPECT_THAT(driver.Description(), HasSubstr("TSign: Ошибка загрузки секретного ключа"));
    // With the password right again the secret key loads, so the failure that follows can only
    // come from the public key.
    driver.SetProtocolSettings({{"SecretKeyPass", kTestPassword}});
    gateway.PublicKey.Fails("LoadFromFile", "нет ключа");
    EXPECT_EQ(PreparePayment(driver), -199);
    EXPECT_THAT(driver.Description(), HasSubstr("TSign: Ошибка загрузки публичного ключа (нет ключа)"));
    // After a failed load the driver must not keep hold of the signer.
    EXPECT_FALSE(gateway.Signer.Held());
}

TEST(CyberPlatAlone, SaysThatTheSigningLibraryIsMissing) {
    // No Gateway is created in this test, so the signing library it provides to the others is
    // absent.
    Driver driver(kCyberPlat, OneOperator());
    EXPECT_EQ(CheckPayment(driver), -199);
    EXPECT_THAT(driver.Description(), HasSubstr("не зарегистрированы в системе! ("));
}

TEST(CyberPlatAlone, ASettingsTextWithoutTheCodesDoesNotTakeThoseOfANewDevice) {
    Driver driver(kCyberPlat);
    // The text names only the protocol, so the list below pins what each omitted setting falls
    // back to, such as TerminalID=1 and StatusTimeout=10.
    driver.Set("DeviceSettings", "Protocol=17");
    EXPECT_THAT(driver.ProtocolSettings(),
                ElementsAre("OperatorsCount=0", "SecondResponse=1", "TerminalID=1", "StatusTimeout=10", "DealerCode=1",
                            "OperatorCode=17034", "SecretKeyPass=5928146037", "PublicKeySerial=64182",
                            "URL=https://gateway.invalid/cgi-bin/"));
}

TEST_F(CyberPlat, TheOperatorOrdersTheNumberFields) {
    // The account entered is 55. By default it goes out as NUMBER and the fixed value as ACCOUNT;
    // AccountTransmission=1 swaps the two, and without a fixed value NUMBER is left out
    // altogether.
    const std::pair<const char*, const char*> cases[] = {
        {"FixedValue=123;", "NUMBER%3D55%0D%0AACCOUNT%3D123"},
        {"AccountTransmission=1;FixedValue=123;", "NUMBER%3D123%0D%0AACCOUNT%3D55"},
        {"AccountTransmission=1;", "ACCOUNT%3D55"},
    };
    int payments = 0;
    for (const auto& [changes, fields] : cases) {
        driver.SetProtocolSettings(OneOperator(changes));
        gateway.Answer({kGood});
        ASSERT_EQ(CheckPayment(driver, 101, "55"), 0);
        // The pattern runs from the session's counter to AMOUNT, so an extra field on either side
        // breaks the match. Each doubled percent sign stands for one in the body.
        EXPECT_THAT(gateway.Requests().back().Body,
                    HasSubstr(Format("%.8d%%0D%%0A%s%%0D%%0AAMOUNT", payments, fields)));
        // The increment comes after the body check because the session holds the count before this
        // payment: the first ends in 00000000 and leaves slip number 1.
        EXPECT_EQ(driver.GetInt("SlipNumber"), ++payments);
    }
    // The number stood at 3 after the loop; once the report is done, the next preparation starts
    // again from 1.
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_EQ(PreparePayment(driver), 0);
    EXPECT_EQ(driver.GetInt("SlipNumber"), 1);
}

TEST_F(CyberPlat, PaysWhatWasCheckedWhateverTheHostWritesBetween) {
    driver.SetProtocolSettings(OneOperator("CommissionType=0;CommissionAddition=0;"));
    gateway.Answer({Gateway::Signed("ERROR=0|RESULT=0|AddInfo=Долг 5 р.|"), kGood});
    driver.Operator.Expect("Долг 5 р.").Press("ОК");
    ASSERT_EQ(CheckPayment(driver), 0);
    // Between the steps the host removes the operator and sets an account with a line break that
    // would smuggle in a second AMOUNT field. The payment must still repeat the checked request
    // byte for byte.
    driver.SetProtocolSettings({{"OperatorsCount", "0"}});
    driver.Set({{"Sum", 101}, {"Account", "1\r\nAMOUNT=9"}});
    EXPECT_EQ(Confirm(), 0);
    EXPECT_THAT(gateway.Handlers(), ElementsAre("pay_check", "pay"));
    EXPECT_EQ(gateway.Requests().at(1).Body, gateway.Requests().at(0).Body);
}

TEST_F(CyberPlat, APaymentRefusedAtTheTillDoesNotTakeTheStatusOfTheLastOne) {
    gateway.Answer({kGood, kGood});
    // The two queued replies serve the paid payment; a later status request would get RESULT=7, a
    // completed payment, and turn a local refusal into a success.
    gateway.AnswerWith([](const HttpRequest&) { return Gateway::Signed("ERROR=0|RESULT=7|"); });
    ASSERT_EQ(CheckPayment(driver), 0);
    ASSERT_EQ(Confirm(), 0);

    EXPECT_EQ(CheckPayment(driver, 9.99), -1019);
    driver.Operator.Expect("Вы уверены").Press("Нет");
    EXPECT_EQ(CheckPayment(driver, 5000), -5);
    // A line break separates the request's fields, so a CR or LF in the account is refused before
    // anything is sent, even at the very end.
    EXPECT_EQ(CheckPayment(driver, 101, "1\rAMOUNT=9"), -1033);
    EXPECT_EQ(CheckPayment(driver, 101, "1\n"), -1033);
    for (const auto& [changes, code] : {std::pair{"AccountTransmission=2;", -1033}, {"CommissionType=2;", -2000}}) {
        driver.SetProtocolSettings(OneOperator(changes));
        EXPECT_EQ(CheckPayment(driver), code);
    }
    // Only the first payment's check and authorization reached the gateway; none of the refusals
    // above sent a request.
    EXPECT_THAT(gateway.Requests(), SizeIs(2));
}

TEST_F(CyberPlat, WithoutPollingAStepFailsWithItsOwnError) {
    // With SecondResponse off no status is requested, so the code and text must come from the
    // step's own reply.
    driver.SetProtocolSettings({{"SecondResponse", "0"}});
    // The first two rows hide look-alikes: ERROR=0 inside another field's text, LASTERROR, RESULT
    // after a bare newline, and RESULTS. Only a whole field counts, and of repeated ones the
    // first, so RESULT=1 beats the later RESULT=0. A last field without its closing bar counts as
    // missing.
    const Outcome cases[] = {
        {"ERRMSG=см. ERROR=0|LASTERROR=0|ERROR=7|RESULT=0|", -10000, "Ошибка в поле <ERRMSG>: см. ERROR=0"},
        {"ERROR=0|ADDINFO=\nRESULT=0|RESULTS=0|RESULT=1|RESULT=0|", -10000, "Ошибка АС: поле <RESULT> не равно 0"},
        {"RESULT=0|", -10000, "Ошибка АС: в ответе AC отсутсвует поле <ERROR>"},
        {"ERROR=x|RESULT=0|", -10000, "Ошибка АС: ошибка в поле <ERROR>"},
        {"ERROR=0|RESULT=0", -10000, "Ошибка АС: в ответе AC отсутсвует поле <RESULT>"},
        {"ERROR=0|RESULT=0|DATE=05.03.2024|", -10007, "Неверное значение в поле файла авторизации"},
        {"", -10000, "Ошибка АС: возможно, при обмене данными был получен неподписанный ответ от сервера"},
    };
    for (const Outcome& c : cases) {
        gateway.Answer({Gateway::Signed(c.Answer)});
        driver.Operator.Expect("").Press("ОК");
        EXPECT_EQ(CheckPayment(driver), c.Code) << c.Answer;
        EXPECT_EQ(driver.Description(), c.Description);
    }
    gateway.Answer({kGood});
    ASSERT_EQ(CheckPayment(driver), 0);
    // The cashier's no ends in -5, and the handlers below confirm that no payment went out
    // although the check had succeeded.
    EXPECT_EQ(Confirm("Нет"), -5);
    EXPECT_THAT(gateway.Handlers(), Each("pay_check"));
}

TEST_F(CyberPlat, TheStatusDecidesAfterAFailedStep) {
    // Each row is the status reply after a failed check. The last one shows that even RESULT=7 is
    // not accepted when its date cannot be read.
    const Outcome cases[] = {
        {"RESULT=0|", -2007, "Запрос о состоянии платежа не прошёл"},
        {"RESULT=|ERROR=11|", -10000, "Ошибка АС: Платёж не зарегистрирован в сети Киберплат"},
        {"ERROR=0|", -10000, "Ошибка АС: Неизвестная ошибка "},
        {"RESULT=x|", -10000, "Ошибка АС: Ошибка в поле <RESULT>"},
        {"RESULT=8|ERROR=0|", -10000, "Ошибка АС (8)"},
        {"RESULT=10|ERROR=0|", -10000, "Неправильный формат документа (10)"},
        {"RESULT=7|ERROR=0|DATE=0|", -10007,
         "Ошибка в ответе сервера: Одно или несколько полей <RESULT>, <ERROR>, <DATETIME> отсутсвуют в ответе сервера"},
    };
    for (const Outcome& c : cases) {
        gateway.Answer({Gateway::Signed("ERROR=30|"), Gateway::Signed(c.Answer)});
        // Of these codes only -2007 lies above -10000, and it is the one that shows the cashier no
        // message.
        if (c.Code <= -10000) driver.Operator.Expect("").Press("ОК");
        EXPECT_EQ(CheckPayment(driver), c.Code) << c.Answer;
        ExpectProperties(driver, {{"ResultDescription", c.Description}, {"TextStr", ""}});
    }
    gateway.Answer({kGood, Gateway::Signed("RESULT=1|ERROR=0|")});
    ASSERT_EQ(CheckPayment(driver), 0);
    // With polling on, the cashier's no leads to a status request instead of an immediate -5.
    // RESULT=1 there means that only the number was checked, so the step fails with that message.
    EXPECT_EQ(Confirm("Нет", "Была произведена только проверка номера"), -10000);
    EXPECT_THAT(gateway.Handlers(), Not(Contains("pay")));
}

TEST_F(CyberPlat, ASessionTheGatewayAlreadyKnowsIsARefusalWithoutAStatusRequest) {
    const std::string taken = "Ошибка в поле <ERRMSG>: Сессия с таким номером уже существует";
    const HttpReply refusal = Gateway::Signed("ERROR=1|RESULT=1|ERRMSG=Сессия с таким номером уже существует|");
    // The status of that number is another payment's, a paid one.
    gateway.AnswerWith([](const HttpRequest&) { return Gateway::Signed("ERROR=0|RESULT=7|TransID=T9|"); });

    gateway.Answer({refusal});
    driver.Operator.Expect(taken).Press("ОК");
    EXPECT_EQ(CheckPayment(driver), -10000);
    ExpectProperties(driver, {{"ResultDescription", taken}, {"TextStr", ""}, {"AuthState", "0"}});

    gateway.Answer({kGood, refusal});
    ASSERT_EQ(CheckPayment(driver), 0);
    EXPECT_EQ(Confirm("Да", taken), -10000);
    ExpectProperties(driver, {{"ResultDescription", taken}, {"TextStr", ""}, {"AuthState", "0"}});
    // Covers both halves of the test: one refused check, then a good check with a refused payment,
    // and no pay_status in either.
    EXPECT_THAT(gateway.Handlers(), ElementsAre("pay_check", "pay_check", "pay"));
}

TEST_F(CyberPlat, AnUnansweredPaymentIsPolledUntilItIsDoneOrTheTimeIsUp) {
    // After the good check the payment's connection is dropped. RESULT=2, the unsigned body and
    // RESULT=6 each keep the polling going; the signed RESULT=7 with ERROR=0 ends it, which makes
    // four status requests.
    gateway.Answer({kGood, HttpReply::Drop(), Gateway::Signed("RESULT=2|"), HttpReply::Body("RESULT=1\r\n"),
                    Gateway::Signed("RESULT=6|"), Gateway::Signed("RESULT=7|ERROR=0|TransID=T9|")});
    ASSERT_EQ(CheckPayment(driver), 0);
    EXPECT_EQ(Confirm(), 0);
    EXPECT_THAT(gateway.Handlers(),
                ElementsAre("pay_check", "pay", "pay_status", "pay_status", "pay_status", "pay_status"));
    // A status request carries nothing but the session, and it must be the one from the check, or
    // the gateway could not find the payment.
    EXPECT_EQ(gateway.Requests().back().Body, Form("SESSION%3D" + SessionOf(gateway.Requests().front()) + "%0D%0A"));
    EXPECT_THAT(driver.Slip(), IsSupersetOf({"ID платежа        T9", "Оплачено  103.53 руб"}));

    driver.SetProtocolSettings({{"StatusTimeout", "1"}});
    gateway.Answer({kGood});
    // The status never changes from here on, so only the one-second StatusTimeout can end the
    // polling.
    gateway.AnswerWith([](const HttpRequest&) { return Gateway::Signed("ERROR=0|RESULT=3|"); });
    ASSERT_EQ(CheckPayment(driver), 0);
    // Taken after the check so that only the second call is timed, on a clock that adjustments to
    // the system time do not affect.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Confirm("Да", "Ошибка АС: Платёж в состоянии обработки, результат неизвестен"), -10000);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(CyberPlat, TheStatusPollsAfterAFailedPaymentStandBehindTheHostsWindowsAndEndInTime) {
    // The status reply is held back for two seconds, giving a wait long enough to watch the host's
    // window.
    gateway.Answer({kGood, HttpReply::Drop(),
                    Gateway::Signed("RESULT=7|ERROR=0|TransID=T9|").After(std::chrono::milliseconds(2000))});
    ASSERT_EQ(CheckPayment(driver), 0);
    const WatchedTill till = WatchTheTill([&] { EXPECT_EQ(Confirm(), 0); });
    EXPECT_THAT(gateway.Handlers(), ElementsAre("pay_check", "pay", "pay_status"));
    EXPECT_GE(till.TookMs, 2000u);
    // The lower bound shows that the delayed reply was waited for; the upper one allows 1.5
    // seconds beyond it.
    EXPECT_LT(till.TookMs, 2000 + 1500u);
    // At least five samples are required because Each would also pass on an empty list.
    EXPECT_THAT(till.Enabled, AllOf(SizeIs(Ge(5u)), Each(false))) << "The host's window took input during the polls";
    // The window must be given back once the call has returned.
    EXPECT_TRUE(till.EnabledAfter);
}

}  // namespace
