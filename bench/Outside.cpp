#include "bench/Outside.h"

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Handles.h"
#include "common/rtl/Paths.h"
#include "common/rtl/ScopeExit.h"
#include "tests/standins/AuthLibLibrary.h"
#include "tests/standins/CentreClient.h"
#include "tests/standins/FolderClient.h"
#include "tests/standins/HttpServer.h"
#include "tests/standins/PosLink.h"
#include "tests/standins/PulsarFrames.h"
#include "tests/standins/PulsarServer.h"
#include "tests/standins/SerialLine.h"
#include "tests/standins/TcpClient.h"
#include "tests/support/FailureTable.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ServicePayments.h"

namespace {

// The stand-ins that the tests find beside themselves are built among them. Several runs of the benchmark may go on
// side by side: they take turns, and a copy that is already the same stays, since another run may be using it.
void BringStandIn(const std::string& name) {
    const TKernelHandle turn(CreateMutexA(nullptr, FALSE, "Local\\RemitraBenchStandIns"));
    if (!turn || WaitForSingleObject(turn.Get(), INFINITE) == WAIT_FAILED) RaiseLastError("");
    const ScopeExit done([&] { ReleaseMutex(turn.Get()); });
    const std::string built = GetModulePath() + "..\\tests\\" + name, copy = GetModulePath() + name;
    // Read as others may read it meanwhile, copying it to their own folders.
    if (FileExists(copy) && FileContent(copy) == FileContent(built)) return;
    if (!CopyFileA(built.c_str(), copy.c_str(), FALSE)) RaiseLastError(built + ": ");
}

std::vector<Call> CardSale() {
    return {Put("OperationType", 0),
            Put("Sum", 1234.56),
            Method("PrepareOnLineAuthorization"),
            Put("DataTracks", ';' + kTestTrack + '?'),
            Method("OnLineAuthorization"),
            Get("TextCount")};
}

// Golden Crown's program: started for each operation, it leaves its status and its cheque in the folder and ends.
class CentreProgram : public Outside {
public:
    explicit CentreProgram(int answerMs) : Outside(driver_, CardSale()) {
        driver_.Set("ResponseTimeout", 60);
        BringStandIn("centre_program.exe");
        centre_.Install();
        // "0,Одобрено" and the cheque "ЧЕК ОПЛАТА", in code page 866.
        const std::string status =
            "0,\x8e\xa4\xae\xa1\xe0\xa5\xad\xae\r\n"
            "77,1001,x,4276380012345678,x,x,05.03.10 14:07:09,x,12,3456,1.50,2.25\r\n";
        const std::string cheque = "\x97\x85\x8a \x8e\x8f\x8b\x80\x92\x80\r\n************5678\r\n";
        std::string script = "copy prepared-status status.txt\ncopy prepared-cheque check.txt\n";
        if (answerMs) script = "sleep " + std::to_string(answerMs) + '\n' + script;
        centre_.Script(script, {{"prepared-status", status}, {"prepared-cheque", cheque}});
    }

private:
    Driver driver_{5};
    CentreClient centre_{driver_.PathAC(), "netcash32.exe"};
};

// Citynet's library, asked every 100 ms whether its answer is ready. Without a script of a test it answers every
// request at once and notes nothing.
class PolledLibrary : public Outside {
public:
    explicit PolledLibrary(int answerMs) : Outside(driver_, CardSale()) {
        driver_.Set("ResponseTimeout", 60);
        driver_.SetProtocolSettings({{"TerminalID", "T1234567"}});
        BringStandIn("authlib_full.dll");
        AuthLibLibrary(driver_.PathAC()).Install();
        if (!answerMs) return;
        // The shift that the first operation opens is answered at once; then each "not yet" is one round of the poll.
        constexpr int kRoundMs = 100;
        script_.emplace(driver_.PathAC());
        script_->Exchanges = {AuthLibExchange{.NotYet = 0}, AuthLibExchange{.NotYet = answerMs / kRoundMs}};
    }

    void After() override {
        Outside::After();
        if (script_) script_->Calls.clear();
    }

private:
    Driver driver_{30};
    std::optional<AuthLibLibrary> script_;
};

// Impexbank's POSLink object, bound early, which tells of the completion through its events.
class ObjectWithEvents : public Outside {
public:
    explicit ObjectWithEvents(int answerMs) : Outside(driver_, CardSale()) {
        driver_.Set("CharLineLength", 32);
        link_.CompletionMs = answerMs ? answerMs : 1;
    }

    // The cashier compares the card's number with the one on the card.
    void Before() override { driver_.Operator.Expect("Номера совпадают?").Press("Да"); }
    void After() override {
        Outside::After();
        link_.Calls.clear();
    }

private:
    // Made before the driver and ended after it, which calls the object as it lets it go.
    PosLink link_;
    Driver driver_{16};
};

// The PULSAR terminal's software in the exchange folder: it takes the request, leaves a message that it is at work,
// and once the driver has taken that, answers.
class FolderWithTwoWaits : public Outside {
public:
    explicit FolderWithTwoWaits(int answerMs) : Outside(driver_, CardSale()), answerMs_(answerMs) {
        driver_.Set({{"EnablePINIdentif", false}, {"ResponseTimeout", 60}});
        driver_.SetProtocolSettings({{"TerminalID", "00000001"}, {"MerchNumber", "000000000000042"}});
    }

    void Before() override {
        using pulsar::Field, pulsar::Frame;
        const std::string approval =
            Frame(Field(0x00, "12345") + Field(0x06, "20240305140509") + Field(0x0A, "427638******5678") +
                  Field(0x0D, "123456") + Field(0x0E, "000000001234") + Field(0x17, "42") + Field(0x1B, "T0000001") +
                  Field(0x1C, "M123") + Field(0x27, "01"));
        terminal_.AnswerAfterWaits(approval, {Frame(Field(0x19, "21"))}, answerMs_);
    }
    void After() override {
        Outside::After();
        terminal_.ForgetRequests();
    }

private:
    Driver driver_{6};
    FolderClient terminal_{driver_.PathAC(), "SA000001.REQ", "SA000001.RES"};
    int answerMs_;
};

// The PULSAR EMV server, reached over TCP, which meanwhile speaks to the PIN pad through the bridge that the driver
// opens for the operation: the pad on its serial line answers each request that the server sends it.
class TcpLinkWithBridge : public Outside {
public:
    explicit TcpLinkWithBridge(int answerMs) : Outside(driver_, CardSale()), answerMs_(answerMs) {
        driver_.Set({{"EnablePINIdentif", false}, {"ResponseTimeout", 60}});
        driver_.SetProtocolSettings({{"ServerIP", "127.0.0.1"},
                                     {"KKMPort", std::to_string(server_.Port())},
                                     {"UsePinPad", "1"},
                                     {"TerminalPort", std::to_string(terminalPort_)},
                                     {"PINPadProps", Format("PortNumber=%d\2", pad_.Number())},
                                     {"PacketTimeOut", "20"},
                                     {"TerminalID", "00000001"},
                                     {"MerchNumber", "000000000000042"}});
    }

    void Before() override {
        using pulsar::Field, pulsar::Frame;
        const std::string approval =
            Frame(Field(0x00, "12345") + Field(0x06, "20240305140509") + Field(0x0A, "427638******5678") +
                  Field(0x0D, "123456") + Field(0x0E, "000000001234") + Field(0x0F, "00") + Field(0x17, "42") +
                  Field(0x1B, "T0000001") + Field(0x1C, "M123") + Field(0x27, "1"));
        server_.Expect({.Meanwhile =
                            [this] {
                                bridge_ = ConnectFrom("127.0.0.1", terminalPort_);
                                Send(bridge_, "\x02PADREQ");
                                EXPECT_EQ(ReadWithin(bridge_, 7, 5000), "\x06PADANS");
                            },
                        .Answers = {approval},
                        .PauseMs = answerMs_});
    }
    void After() override {
        Outside::After();
        bridge_ = {};
        server_.ForgetExchanges();
    }

private:
    Driver driver_{8};
    PulsarServer server_;
    SerialLine pad_{[](SerialLine::Connection& line) {
        while (line.Read(7).size() == 7) line.Write("\x06PADANS");
    }};
    TcpSocket bridge_;
    const int terminalPort_ = FreePort();
    int answerMs_;
};

// AbsolutPlat's server: one XML request over HTTPS for a payment, answered with its XML.
class HttpsWithXml : public Outside {
public:
    explicit HttpsWithXml(int answerMs)
        : Outside(driver_,
                  {Put("OperationType", kServicePayment), Put("Sum", 101.0), Method("PrepareOnLineAuthorization"),
                   Put("Account", kTestAccount), Method("OnLineAuthorization"), Get("TextCount")}) {
        driver_.SetProtocolSettings(OneOperator());
        driver_.SetProtocolSettings({{"URL", TcpServer::OwnAddress()}});
        driver_.Set({{"ResponseTimeout", 60}, {"CharLineLength", 32}});
        HttpReply reply = HttpReply::Body(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Response "
            "xmlns=\"http://www.w3.org/2001/XMLSchema-instance\"><Code>PaymentSucceeded</Code>"
            "<SystemTransactionId>777001</SystemTransactionId></Response>");
        reply.Delay = std::chrono::milliseconds(answerMs);
        server_.AnswerWith([reply](const HttpRequest&) { return reply; });
    }

    void After() override {
        Outside::After();
        server_.ForgetRequests();
    }

private:
    Driver driver_{34};
    HttpServer server_{HttpServer::Tls, 777};
};

template <class T>
std::unique_ptr<Outside> Make(int answerMs) {
    return std::make_unique<T>(answerMs);
}

}  // namespace

const std::vector<OutsideKind>& OutsideKinds() {
    static const std::vector<OutsideKind> kinds{
        {"CentreProgram", "a centre's program (Golden Crown)", Make<CentreProgram>, 11},
        {"PolledLibrary", "a library polled (Citynet)", Make<PolledLibrary>, 51},
        {"ObjectWithEvents", "a COM object with events (Impexbank)", Make<ObjectWithEvents>, 51},
        {"FolderWithTwoWaits", "a folder with two waits (PULSAR)", Make<FolderWithTwoWaits>, 51},
        {"TcpLinkWithBridge", "a TCP link with a PIN pad's bridge (PULSAR EMV)", Make<TcpLinkWithBridge>, 51, true},
        {"HttpsWithXml", "HTTPS with XML (AbsolutPlat)", Make<HttpsWithXml>, 51},
    };
    return kinds;
}

std::vector<Call> WholeOperation(Outside& outside) {
    std::vector<Call> calls = outside.Operation;
    BoundCalls operation(outside.Device.Object(), calls);
    RunOperation(outside, operation);
    const int lines = outside.Device.GetInt("TextCount");
    EXPECT_GT(lines, 0);
    for (int line = 0; line < lines; ++line) calls.insert(calls.end(), {Put("TextIndex", line), Get("Text")});
    return calls;
}

void RunOperation(Outside& outside, BoundCalls& calls) {
    outside.Before();
    calls();
    outside.After();
}
