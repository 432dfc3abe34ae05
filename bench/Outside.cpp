#include "bench/Outside.h"

#include <commctrl.h>
#include <ocidl.h>
#include <wininet.h>

#include <array>

#include "common/KmxFileUtils.h"
#include "common/KmxSysInfo.h"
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

// The floor's own reading of a whole file, which shares nothing with the driver's.
std::string Content(const std::string& path) {
    const TFileHandle file(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) RaiseLastError(path + ": ");
    std::string content(GetFileSize(file.Get(), nullptr), '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), content.data(), content.size(), &read, nullptr) || read != content.size()) {
        RaiseLastError(path + ": ");
    }
    return content;
}

// Written beside, then renamed, so that the client never takes half of it.
void PutByRename(const std::string& path, const std::string& content) {
    const std::string temporary = path + ".new";
    {
        const TFileHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        if (!file || !WriteFile(file.Get(), content.data(), content.size(), &written, nullptr)) {
            RaiseLastError(temporary + ": ");
        }
    }
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) RaiseLastError(path + ": ");
}

void Archive(const std::string& from, const std::string& to) {
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        RaiseLastError(from + ": ");
    }
}

// Whether the socket has something to read, or has closed, within the time.
bool Readable(const TcpSocket& socket, int milliseconds) {
    fd_set readable{1, {socket.Get()}};
    timeval wait{0, milliseconds * 1000};
    return select(0, &readable, nullptr, nullptr, &wait) > 0;
}

// Waits until one of the two has something to read, or the time is up.
void WaitForEither(const TcpSocket& first, const TcpSocket& second, int milliseconds) {
    fd_set readable{2, {first.Get(), second.Get()}};
    timeval wait{0, milliseconds * 1000};
    select(0, &readable, nullptr, nullptr, &wait);
}

// What has come, up to `count` bytes; it fails once the other side has closed.
std::string Received(const TcpSocket& socket, size_t count) {
    std::string data(count, '\0');
    const int received = recv(socket.Get(), data.data(), count, 0);
    if (received <= 0) throw std::runtime_error(Format("The connection was closed: %d", WSAGetLastError()));
    data.resize(received);
    return data;
}

// The least window that a protocol shows while it waits: a caption, its message, and the shell's clip playing or a
// gauge. It is a dialog with an indicator, as the operator takes a wait window to be.
class WaitWindow {
public:
    static constexpr int kGauge = 0, kFindFile = 151, kFindComputer = 152;

    explicit WaitWindow(int clip, const char* message = "Производится авторизация. Подождите...") {
        static const bool ready = [] {
            const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS};
            return InitCommonControlsEx(&classes);
        }();
        if (!ready) RaiseLastError("InitCommonControlsEx: ");
        window_.Reset(CreateWindowExA(WS_EX_DLGMODALFRAME, reinterpret_cast<LPCSTR>(WC_DIALOG), "",
                                      WS_POPUP | WS_CAPTION, 400, 300, 320, 120, nullptr, nullptr, nullptr, nullptr));
        if (!window_) RaiseLastError("CreateWindowEx: ");
        CreateWindowExA(0, WC_STATICA, message, WS_CHILD | WS_VISIBLE, 70, 20, 240, 40, window_.Get(), nullptr, nullptr,
                        nullptr);
        if (clip == kGauge) {
            CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 70, 300, 16, window_.Get(), nullptr,
                            nullptr, nullptr);
        } else {
            const HWND animation =
                CreateWindowExA(0, ANIMATE_CLASSA, "", WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT | ACS_TIMER, 10, 10, 50,
                                50, window_.Get(), nullptr, nullptr, nullptr);
            shell_.Reset(LoadLibraryA("shell32.dll"));
            SendMessageA(animation, ACM_OPENA, reinterpret_cast<WPARAM>(shell_.Get()), clip);
            Animate_Play(animation, 0, -1, -1);
        }
        ShowWindow(window_.Get(), SW_SHOW);
        UpdateWindow(window_.Get());
    }

private:
    TLibraryHandle shell_;
    // Ended before the library whose clip it shows.
    TOwner<HWND, DestroyWindow> window_;
};

// The protocols that look at a folder or a program do so once a second.
constexpr DWORD kLookMs = 1000;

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

    // Starts the program, looks at it a second after its start and each second after, reads both files and moves
    // them to the archive.
    void Exchange() override {
        const std::string folder = driver_.PathAC(), program = folder + "netcash32.exe";
        std::string commandLine = '"' + program + "\" netcash.cfg 1 123456";
        STARTUPINFOA startup{.cb = sizeof startup, .dwFlags = STARTF_USESHOWWINDOW, .wShowWindow = SW_SHOWMINNOACTIVE};
        PROCESS_INFORMATION started;
        if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &started)) {
            RaiseLastError(program + ": ");
        }
        const TKernelHandle process(started.hProcess), thread(started.hThread);
        const WaitWindow window(WaitWindow::kGauge);
        do Interval(kLookMs, true);
        while (WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT);
        for (const char* name : {"status.txt", "check.txt"}) {
            Content(folder + name);
            Archive(folder + name, driver_.PathDB() + name);
        }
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

    // In the library's folder, as it finds its files there: starts it, sends the request and asks for the answer
    // every 100 ms until it is ready. The driver has loaded the library already.
    void Exchange() override {
        const WaitWindow window(WaitWindow::kFindComputer);
        const std::string folder = driver_.PathAC();
        const HMODULE library = GetModuleHandleA((folder + "AuthLibIso.dll").c_str());
        if (!library) RaiseLastError("AuthLibIso.dll: ");
        const auto bind = [&]<class T>(T*& function, const char* name) {
            function = reinterpret_cast<T*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
            if (!function) RaiseLastError(std::string(name) + ": ");
        };
        int(__stdcall * init)(const char*);
        int(__stdcall * send)(const char**);
        int(__stdcall * wait)(const char* const**);
        bind(init, "InitAuthLibIso");
        bind(send, "SendReqIso");
        bind(wait, "WaitResponseIso");

        char previous[MAX_PATH] = "";
        GetCurrentDirectoryA(sizeof previous, previous);
        SetCurrentDirectoryA(folder.c_str());
        const ScopeExit back([&] { SetCurrentDirectoryA(previous); });
        const int started = init((folder + "AuthLibIso.cfg").c_str());
        if (started != 0 && started != 1) throw std::runtime_error(Format("InitAuthLibIso: %d", started));
        // The message's type, then field n in entry n - 1: the processing code, the amount, the document, the
        // terminal and the currency.
        std::array<const char*, 128> request{};
        for (const auto& [entry, text] :
             {std::pair{0, "0200"}, {2, "000000"}, {3, "123456"}, {10, "2"}, {40, "T1234567"}, {48, "643"}}) {
            request[entry] = text;
        }
        if (const int sent = send(request.data()); sent != 0) throw std::runtime_error(Format("SendReqIso: %d", sent));
        const char* const* answer = nullptr;
        constexpr int kNotYet = 6;
        constexpr DWORD kRoundMs = 100;
        while (wait(&answer) == kNotYet) Interval(kRoundMs, false);
        if (!answer || !answer[38]) throw std::runtime_error("The library gave no answer");
    }

private:
    Driver driver_{30};
    std::optional<AuthLibLibrary> script_;
};

constexpr IID kPosLinkEvents{0xE7D09775, 0xE86A, 0x4869, {0xA9, 0xA3, 0x78, 0x7C, 0xA4, 0x31, 0x37, 0x11}};

// Notes the completion of a request, which the object tells as its event 2.
class PosLinkSink final : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        *object = id == IID_IUnknown || id == IID_IDispatch || id == kPosLinkEvents ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        constexpr DISPID kCompletion = 2;
        Completed |= member == kCompletion;
        return S_OK;
    }

    bool Completed = false;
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

    // With an object of its own, made once, as the driver's is: asks the cashier the same question in a message box,
    // starts the payment and takes messages until the object tells of its completion; then reads the answer.
    void Exchange() override {
        if (!object_) {
            OleCheck(CoCreateInstance(kPosLinkClass, nullptr, CLSCTX_INPROC_SERVER, kPosLinkInterface,
                                      reinterpret_cast<void**>(object_.Put())));
            TComPtr<IConnectionPointContainer> container;
            OleCheck(object_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.Put())));
            OleCheck(container->FindConnectionPoint(kPosLinkEvents, point_.Put()));
            OleCheck(point_->Advise(&sink_, &cookie_));
            VARIANT_BOOL started = VARIANT_FALSE;
            OleCheck(object_->Initialize(&started));
        }
        const std::string question = "Номер карты: " + kTestCard +
                                     "\r\n\r\nСравните номер карты, выдавленный на самой карте, с номером, "
                                     "считанным с магнитной полосы.\r\nНомера совпадают?";
        if (MessageBoxA(nullptr, question.c_str(), "", MB_ICONQUESTION | MB_YESNO) != IDYES) {
            throw std::runtime_error("The cashier said no");
        }
        VARIANT_BOOL started = VARIANT_FALSE;
        sink_.Completed = false;
        OleCheck(object_->Purchase(StrToWideStr(';' + kTestTrack + '?').Get(), StrToWideStr("123456").Get(),
                                   StrToWideStr("643").Get(), 0, &started));
        const WaitWindow window(WaitWindow::kFindFile, "Производится авторизация...");
        for (MSG message; !sink_.Completed && GetMessageA(&message, nullptr, 0, 0);) DispatchMessageA(&message);
        short result = -1;
        TBstr code, reference, authorization, terminal;
        OleCheck(object_->GetResultCode(&result));
        OleCheck(object_->GetResponseCode(code.Put()));
        OleCheck(object_->GetReferenceNumber(reference.Put()));
        OleCheck(object_->GetAuthCode(authorization.Put()));
        OleCheck(object_->GetTerminalIdText(terminal.Put()));
        OleCheck(object_->Finish());
        if (result != 0) throw std::runtime_error("The object refused");
    }

private:
    // Made before the driver and ended after it, which calls the object as it lets it go.
    PosLink link_;
    Driver driver_{16};
    PosLinkSink sink_;
    // The floor's, let go before the stand-in.
    TComPtr<IPosLinkTable> object_;
    TComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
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
        terminal_.AnswerAfterWaits(approval, {kWait}, answerMs_);
    }
    void After() override {
        Outside::After();
        // The floor sends what the driver sent first.
        if (const auto requests = terminal_.Requests(); request_.empty() && !requests.empty()) request_ = requests[0];
        terminal_.ForgetRequests();
    }

    // Puts the request in place by a rename, looks for the answer once a second, and takes the message that the
    // terminal is at work away, as the driver does; then reads the answer and moves it to the archive.
    void Exchange() override {
        const std::string folder = driver_.PathAC(), answerPath = folder + "SA000001.RES";
        PutByRename(folder + "SA000001.REQ", request_);
        const WaitWindow window(WaitWindow::kGauge);
        for (;;) {
            Interval(kLookMs, true);
            if (GetFileAttributesA(answerPath.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
            if (Content(answerPath) != kWait) break;
            DeleteFileA(answerPath.c_str());
        }
        Archive(answerPath, driver_.PathDB() + "SA000001.RES");
    }

private:
    static inline const std::string kWait = pulsar::Frame(pulsar::Field(0x19, "21"));

    Driver driver_{6};
    FolderClient terminal_{driver_.PathAC(), "SA000001.REQ", "SA000001.RES"};
    int answerMs_;
    std::string request_;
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
        // The floor sends what the driver sent first.
        if (const auto seen = server_.Exchanges(); request_.empty() && !seen.empty() && !seen[0].Requests.empty()) {
            request_ = seen[0].Requests[0];
        }
        server_.ForgetExchanges();
    }

    // Opens the pad's line and the bridge's port, connects to the server, takes its invitation, sends the request and
    // takes its acknowledgement. Then, as the driver does, it waits for the answer in polls of 100 ms, and serves the
    // bridge as soon as it has something: the server's connection, its message passed to the pad, the pad's answer
    // passed back, the pad's line looked at every 10 ms as the driver's event thread does under Wine. It acknowledges
    // the answer, says EOT, pauses 250 ms and closes.
    void Exchange() override {
        constexpr int kPollMs = 100, kPadPollMs = 10, kLimitMs = 20000, kEndPauseMs = 250, kPadMessage = 7;
        const WaitWindow window(WaitWindow::kGauge);
        const std::string port = Format("\\\\.\\COM%d", pad_.Number());
        const TFileHandle pad(
            CreateFileA(port.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!pad) RaiseLastError(port + ": ");
        // A read takes what has come, at once.
        COMMTIMEOUTS timeouts{.ReadIntervalTimeout = MAXDWORD};
        if (!SetCommTimeouts(pad.Get(), &timeouts)) RaiseLastError(port + ": ");

        const TcpSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(terminalPort_)};
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        if (bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener.Get(), 1) != 0) {
            throw std::runtime_error(Format("The bridge's port: %d", WSAGetLastError()));
        }
        const TcpSocket server = ConnectFrom("127.0.0.1", server_.Port());
        if (!Readable(server, 5000) || Received(server, 1) != "\x05") throw std::runtime_error("No invitation");
        Send(server, request_);
        if (!Readable(server, 5000) || Received(server, 1) != "\x06") throw std::runtime_error("No acknowledgement");

        TcpSocket bridge;
        std::string toPad, fromPad, answer;
        size_t length = 3;
        const DWORD startedAt = GetTickCount();
        while (answer.size() < length) {
            if (GetTickCount() - startedAt > kLimitMs) throw std::runtime_error("No answer");
            if (!bridge) {
                if (Readable(listener, 0)) bridge.Reset(accept(listener.Get(), nullptr, nullptr));
            } else if (toPad.size() < kPadMessage) {
                if (Readable(bridge, 0)) toPad += Received(bridge, kPadMessage - toPad.size());
                DWORD written = 0;
                if (toPad.size() == kPadMessage &&
                    !WriteFile(pad.Get(), toPad.data(), kPadMessage, &written, nullptr)) {
                    RaiseLastError(port + ": ");
                }
            } else if (fromPad.size() < kPadMessage) {
                char piece[kPadMessage];
                DWORD read = 0;
                if (!ReadFile(pad.Get(), piece, kPadMessage - fromPad.size(), &read, nullptr)) {
                    RaiseLastError(port + ": ");
                }
                fromPad.append(piece, read);
                if (fromPad.size() == kPadMessage) Send(bridge, fromPad);
            }
            const bool padDue = bridge && toPad.size() == kPadMessage && fromPad.size() < kPadMessage;
            if (fromPad.size() < kPadMessage) {
                WaitForEither(server, bridge ? bridge : listener, padDue ? kPadPollMs : kPollMs);
            } else {
                Readable(server, kPollMs);
            }
            if (!Readable(server, 0)) continue;
            answer += Received(server, length - answer.size());
            // Its length follows the first byte, low byte first, and a check of two bytes follows the message.
            if (answer.size() == 3) {
                length += (static_cast<unsigned char>(answer[1]) | static_cast<unsigned char>(answer[2]) << 8) + 2;
            }
        }
        Send(server, "\x06\x04");
        Interval(kEndPauseMs, false);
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
    std::string request_;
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
        // The floor posts what the driver posted first.
        if (const auto requests = server_.Requests(); !request_ && !requests.empty()) request_ = requests[0];
        server_.ForgetRequests();
    }

    // The same request, over a connection of its own that it asks the server to close, and the whole answer.
    void Exchange() override {
        if (!request_) throw std::runtime_error("The driver posted nothing");
        const WaitWindow window(WaitWindow::kFindComputer);
        const auto own = [](HINTERNET handle, const char* call) {
            if (!handle) RaiseLastError(std::string(call) + ": ");
            return std::unique_ptr<void, decltype(&InternetCloseHandle)>(handle, &InternetCloseHandle);
        };
        const auto session =
            own(InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0), "InternetOpen");
        const auto connection = own(InternetConnectA(session.get(), TcpServer::OwnAddress().c_str(), server_.Port(),
                                                     nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
                                    "InternetConnect");
        const auto request =
            own(HttpOpenRequestA(connection.get(), "POST", request_->Path().c_str(), "HTTP/1.1", nullptr, nullptr,
                                 INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                                     INTERNET_FLAG_NO_COOKIES,
                                 0),
                "HttpOpenRequest");
        const std::string headers = "Content-Type: " + request_->Header("Content-Type") + "\r\nConnection: close\r\n";
        std::string body = request_->Body;
        if (!HttpSendRequestA(request.get(), headers.c_str(), headers.size(), body.data(), body.size())) {
            RaiseLastError("HttpSendRequest: ");
        }
        std::string answer;
        char piece[4096];
        for (DWORD count = 0; InternetReadFile(request.get(), piece, sizeof piece, &count) && count;) {
            answer.append(piece, count);
        }
        if (answer.find("PaymentSucceeded") == std::string::npos) throw std::runtime_error("No answer: " + answer);
    }

private:
    Driver driver_{34};
    HttpServer server_{HttpServer::Tls, 777};
    std::optional<HttpRequest> request_;
};

template <class T>
std::unique_ptr<Outside> Make(int answerMs) {
    return std::make_unique<T>(answerMs);
}

}  // namespace

const std::vector<OutsideKind>& OutsideKinds() {
    static const std::vector<OutsideKind> kinds{
        {"CentreProgram", "a centre's program (Golden Crown)",
         "start the program, and behind a wait window look at it once a second from a second after its start",
         Make<CentreProgram>, 11},
        {"PolledLibrary", "a library polled (Citynet)",
         "call the library in its folder behind a wait window, asking every 100 ms until its answer is ready",
         Make<PolledLibrary>, 51},
        {"ObjectWithEvents", "a COM object with events (Impexbank)",
         "ask the cashier to compare the card's number, then behind a wait window take messages until the "
         "object's event",
         Make<ObjectWithEvents>, 51},
        {"FolderWithTwoWaits", "a folder with two waits (PULSAR)",
         "look for the answer behind a wait window once a second, and take the terminal's message that it is "
         "at work away",
         Make<FolderWithTwoWaits>, 21},
        {"TcpLinkWithBridge", "a TCP link with a PIN pad's bridge (PULSAR EMV)",
         "serve the bridge between polls of 100 ms for the answer behind a wait window, and pause 250 ms after "
         "EOT",
         Make<TcpLinkWithBridge>, 51, true,
         "; under Wine a serial port's wait for events ends at once without one, so the bridge polls its port every "
         "10 ms"},
        {"HttpsWithXml", "HTTPS with XML (AbsolutPlat)",
         "post the request over TLS behind a wait window, on a connection of their own", Make<HttpsWithXml>, 51},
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

void Outside::Interval(DWORD milliseconds, bool messages) {
    const double start = HighResolutionMs();
    if (!messages) Sleep(milliseconds);
    // As a window's timer does, it handles the thread's messages meanwhile.
    for (const DWORD end = GetTickCount() + milliseconds; messages;) {
        const auto left = static_cast<LONG>(end - GetTickCount());
        if (left <= 0) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_ALLINPUT);
        for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&message);
    }
    IntervalSeconds += (HighResolutionMs() - start) / 1000;
}

void RunOperation(Outside& outside, BoundCalls& calls) {
    outside.Before();
    calls();
    outside.After();
}
