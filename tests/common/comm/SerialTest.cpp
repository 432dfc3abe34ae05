/*
 * Drives the serial device through real port calls against a line whose far end echoes what it
 * gets. Where the line cannot produce a case, such as a busy port or a lost device, a test swaps
 * an import table entry for the length of a scope. The blocking mode is tested with Read and
 * Write, the overlapped one with ReadAsync, WriteAsync and OnDataReceived, whose handler runs
 * while the test pumps messages. The fixture closes with a check that the test bytes did not get
 * into the log.
 */
#include <atomic>

#include "common/comm/CUCommDeviceCOM.h"
#include "common/rtl/Format.h"
#include "tests/common/comm/CommTesting.h"
#include "tests/standins/SerialLine.h"
#include "tests/support/OwnLog.h"

// Seven arguments of four bytes make 28. The size is part of the symbol's name, so a wrong one
// does not link.
IMPORT_ENTRY(CreateFileA, 28);
IMPORT_ENTRY(GetOverlappedResult, 16);
IMPORT_ENTRY(WriteFile, 20);
IMPORT_ENTRY(SetCommState, 8);
IMPORT_ENTRY(SetCommTimeouts, 8);
IMPORT_ENTRY(WaitCommEvent, 12);

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using enum TCommDeviceCOMOption;

// The fixture's destructor searches the log for the first digits both as text and as hex, where
// "4276" reads 34 32 37 36.
constexpr char kCard[] = "4276380012345678";

// An empty result from ReadSome ends the loop, and with it the far end's work.
void Echo(SerialLine::Connection& pad) {
    for (std::string data; !(data = pad.ReadSome()).empty();) pad.Write(data);
}

size_t Count(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) ++count;
    return count;
}

// When set, the next wait for line events fails with it; otherwise it fails as on a port that has no events.
std::atomic<DWORD> nextWaitError;

// The exchange hands out a set error once and puts ERROR_INVALID_PARAMETER back, so a loss is
// reported a single time however often the thread waits.
BOOL WINAPI FailingWait(HANDLE, DWORD*, OVERLAPPED*) {
    SetLastError(nextWaitError.exchange(ERROR_INVALID_PARAMETER));
    return FALSE;
}

// The order of the members matters: they are destroyed in reverse, so the port goes first, while
// its line and the log it may write to still exist.
struct Serial : testing::Test {
    Serial() {
        port.SetPortNumber(line.Number());
        port.SetReadTimeout(30'000);
        port.SetMonitorEvents({TCommDeviceCOMEventType::evRxChar});
    }

    // No test lets the exchanged bytes into the log, in any form.
    ~Serial() { EXPECT_THAT(log.Text(), Not(testing::AnyOf(HasSubstr("427638"), HasSubstr("34 32 37 36")))); }

    // The echo may come in several events, so the handler appends until all 16 bytes are there. It
    // captures locals by reference and must therefore be removed before the function returns.
    void ExpectEchoThroughEvents() {
        std::string received;
        port.OnDataReceived = [&, caller = GetCurrentThreadId()](int count) {
            EXPECT_EQ(GetCurrentThreadId(), caller);
            received += port.ReadAsync(count).value();
        };
        EXPECT_EQ(port.WriteAsync(kCard), 16);
        EXPECT_TRUE(PumpUntil([&] { return received == kCard; })) << received;
        port.OnDataReceived = {};
    }

    bool Logged(std::string_view text, size_t times) {
        return PumpUntil([&] { return Count(log.Text(), text) >= times; });
    }

    OwnLog log;
    SerialLine line{Echo};
    TCommDeviceCOM port;
};

TEST(SerialPort, AWriteHasTheTimeThatTheLineNeedsForItsBytes) {
    // A byte takes a start bit, its data bits, a parity bit if set, and the stop bits, and the
    // result is rounded up. So 4096 bytes of 10 bits at 9600 baud take 4266.7 ms, hence 4267; 100
    // bytes of 7.5 bits at 110 baud take 6818.2 ms, hence 6819. A speed of 0 gives 0 rather than a
    // division by zero.
    const struct {
        size_t Bytes;
        DWORD Baud;
        int DataBits;
        bool Parity;
        BYTE StopBits;
        DWORD Ms;
    } cases[] = {
        {960, 9600, 8, false, ONESTOPBIT, 1000},  {4096, 9600, 8, false, ONESTOPBIT, 4267},
        {1, 9600, 8, false, ONESTOPBIT, 2},       {1000, 9600, 8, true, TWOSTOPBITS, 1250},
        {100, 110, 5, false, ONE5STOPBITS, 6819}, {11520, 115200, 8, false, ONESTOPBIT, 1000},
        {0, 9600, 8, false, ONESTOPBIT, 0},       {10, 0, 8, false, ONESTOPBIT, 0},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(SerialLineMs(row.Bytes, row.Baud, row.DataBits, row.Parity, row.StopBits), row.Ms)
            << row.Bytes << " at " << row.Baud;
    }
}

TEST(SerialPort, NamesItsPort) {
    TCommDeviceCOM port;
    EXPECT_EQ(port.GetDeviceName(), "COM1");
    // Two ranges lead to a port: 32 stands for itself, while 1003 and 1256 have 1000 taken off.
    // Numbers just past either range, and negative ones, give COM0.
    for (const auto& [number, name] :
         {std::pair{32, "COM32"}, {33, "COM0"}, {1003, "COM3"}, {1256, "COM256"}, {1257, "COM0"}, {-1, "COM0"}}) {
        port.SetPortNumber(number);
        EXPECT_EQ(port.GetDeviceName(), name);
    }
}

TEST_F(Serial, ExchangesBytesWithinItsTimeouts) {
    port.Open(false);
    port.WriteExact(kCard);
    EXPECT_EQ(port.ReadStr(16), kCard);

    port.SetReadTimeout(100);
    const auto start = GetTickCount64();
    // A time-out is no error in blocking mode: the read returns an empty string. The bounds on the
    // time are wide because timers and loaded machines are inexact.
    EXPECT_EQ(port.Read(1), "");
    EXPECT_THAT(GetTickCount64() - start, testing::AllOf(testing::Ge(50u), testing::Lt(20'000u)));
    EXPECT_THAT([&] { port.ReadAsync(1); }, Fails("Internal: Not supported in SYNC mode", 0x800410C7));
}

TEST_F(Serial, ABlockingReadWaitsThroughItsEventWaitAndEndsBeforeAFailureOfTheWaitLeaves) {
    static int waits;
    static bool failing;
    port.EventWait = [](HANDLE event, DWORD milliseconds) {
        ++waits;
        if (failing) throw std::runtime_error("a handler of the host's failed");
        return WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0;
    };
    port.Open(false);
    port.WriteExact(kCard);
    EXPECT_EQ(port.ReadStr(16), kCard);
    EXPECT_GT(waits, 0);

    // No byte is on its way here, so the read has to wait, and the exception leaves from inside
    // that wait.
    failing = true;
    EXPECT_THROW(port.Read(1), std::runtime_error);
    failing = false;
    // Nothing of the read is left pending: what comes next is read by the next read.
    port.WriteExact("z");
    EXPECT_EQ(port.ReadStr(1), "z");
}

TEST_F(Serial, DropsItsInputInBothModesAndKeepsItsTimeouts) {
    for (const bool async : {false, true}) {
        port.Open(async);
        const auto send = [&](const std::string& data) { async ? port.WriteAsync(data) : port.Write(data); };
        for (const auto drop : {&TCommDeviceBase::PurgeIn, &TCommDeviceBase::FlushInput}) {
            send(std::string(2500, 'x'));
            // Waits for the whole echo first; bytes that arrived after the purge would be taken
            // for input that it had missed.
            ASSERT_TRUE(PumpUntil([&] { return port.InQueueCount() == 2500; }));
            EXPECT_TRUE(port.WaitForEvent(0));
            (port.*drop)();
            EXPECT_FALSE(port.WaitForEvent(0));
        }
        // Shows two things: no "x" survived, and the read still waits for a byte that is on its
        // way, so dropping input did not leave other time-outs behind.
        send("y");
        EXPECT_EQ(async ? port.ReadAsync(1) : port.Read(1), "y");
        port.Close();
    }
    EXPECT_EQ(port.InQueueCount(), -1);
}

TEST_F(Serial, RefusesWhatNeedsAClosedPort) {
    port.Open(false);
    const auto refused = Fails("Порт недоступен", 0x80041003);
    EXPECT_THAT([&] { port.Open(true); }, refused);
    EXPECT_THAT([&] { port.SetPortNumber(1); }, refused);
    EXPECT_THAT([&] { port.SetInBufferSize(1); }, refused);
    EXPECT_THAT([&] { port.SetMonitorEvents({}); }, refused);
    EXPECT_EQ(port.PortNumber(), line.Number());
    // The refused calls must leave the open port working with its old settings.
    EXPECT_EQ(port.Write("a"), 1);
}

TEST_F(Serial, ClosesAgainOnAnIndexOutsideItsTable) {
    const std::string text = "Невозможно установить параметры порта: " + SysErrorMessage(ERROR_INVALID_PARAMETER);
    // The setters take a bad index without complaint while the port is closed; it shows in Open,
    // which must not leave the port half open. Index 0 is put back so that a row tests its own bad
    // value alone.
    for (const auto& [set, bad] : {std::pair{&TCommDeviceBase::SetBaudIndex, 15},
                                   {&TCommDeviceBase::SetBaudIndex, -1},
                                   {&TCommDeviceBase::SetParityIndex, 5},
                                   {&TCommDeviceBase::SetStopBitsIndex, 3},
                                   {&TCommDeviceBase::SetDataBitsIndex, 5}}) {
        (port.*set)(bad);
        EXPECT_THAT([&] { port.Open(true); }, Fails(text, 0x80041003));
        EXPECT_FALSE(port.IsOpen());
        (port.*set)(0);
    }
}

TEST_F(Serial, ABlockingWriteMayTakeTheTimeOfItsBytesAtThePortsSpeed) {
    static COMMTIMEOUTS timeouts;
    // Static, because a lambda that serves as a plain function pointer can capture nothing. It
    // must be read before the entry is replaced, or the substitute would call itself.
    static const auto realTimeouts = SetCommTimeoutsImport;
    const Replaced noting(SetCommTimeoutsImport, [](HANDLE file, COMMTIMEOUTS* set) WINAPI {
        timeouts = *set;
        return realTimeouts(file, set);
    });
    port.Open(false);
    // The multiplier is whole milliseconds per byte, rounded up: 10 bits at 9600 baud take 1.04
    // ms, hence 2, and at 110 baud 90.9 ms, hence 91. The second value also shows that a new speed
    // reaches the time-outs of an open port.
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 1000u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 2u);
    // 110 baud, ten bits a byte.
    port.SetBaudIndex(0);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 91u);
}

TEST_F(Serial, HandsItsLineParametersToThePort) {
    static DCB dcb;
    // The state is recorded and not passed on, so values that the line might refuse can be tested
    // too.
    const Replaced noting(SetCommStateImport, [](HANDLE, DCB* state) WINAPI -> BOOL {
        dcb = *state;
        return TRUE;
    });
    const auto parameters = [] { return Format("%d %d %d %d", dcb.BaudRate, dcb.ByteSize, dcb.Parity, dcb.StopBits); };
    // The flags of a DCB are bit fields without an address. They fill the third DWORD, after
    // DCBlength and BaudRate, hence index 2.
    const auto flags = [] { return std::bit_cast<std::array<DWORD, 7>>(dcb)[2]; };
    port.Open(false);
    EXPECT_EQ(parameters(), "9600 8 0 0");
    EXPECT_EQ(Format("%d %d %d %d", dcb.XonChar, dcb.XoffChar, dcb.XonLim, dcb.XoffLim), "17 19 1024 1024");
    EXPECT_EQ(flags(), 1u);

    port.SetBaudIndex(12);
    port.SetDataBitsIndex(3);
    port.SetParityIndex(2);
    port.SetStopBitsIndex(2);
    EXPECT_EQ(parameters(), "115200 7 2 2");

    for (const auto& [option, bits] : {std::pair{coParityCheck, 0x2u},
                                       {coDsrSensitivity, 0x40},
                                       {coIgnoreXOff, 0x80},
                                       {coErrorChar, 0x400},
                                       {coNullStrip, 0x800},
                                       {coCTS, 0x4},
                                       {coSoftware, 0x300},
                                       {coRTSControl, 0x1000},
                                       {coDTRControl, 0x10},
                                       {coDSR, 0x8}}) {
        port.SetOptions({option});
        // Bit 0 is fBinary, which Windows requires. The exact comparison also shows that
        // SetOptions replaces the earlier options instead of adding to them.
        EXPECT_EQ(flags(), bits | 1);
    }
    port.SetFlowControl(TFlowControl::fcCTS);
    EXPECT_EQ(flags(), 0x5u);
}

TEST_F(Serial, TellsABusyAMissingAndALostPortApart) {
    {
        // Windows reports a port that another handle holds as access denied. The block ends the
        // replacement before the real Open below.
        const Replaced busy(CreateFileAImport,
                            [](LPCSTR, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE) WINAPI {
                                SetLastError(ERROR_ACCESS_DENIED);
                                return INVALID_HANDLE_VALUE;
                            });
        EXPECT_THAT([&] { port.Open(false); }, Fails("Порт занят", 0x8004100E));
    }
    port.Open(false);
    {
        const Replaced gone(WriteFileImport, [](HANDLE, LPCVOID, DWORD, DWORD*, OVERLAPPED*) WINAPI -> BOOL {
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return FALSE;
        });
        EXPECT_THAT([&] { port.Write(kCard); },
                    Fails<EComPortDeviceError>(StartsWith("Нет связи. Ошибка записи в порт: "), 0x80041001));
    }
    port.Close();
    line.Unplug();
    EXPECT_THAT([&] { port.Open(false); }, Fails(StartsWith("Порт недоступен ("), 0x80041003));
}

TEST_F(Serial, CancelsAnOverlappedReadThatTimesOutAndThenDeliversEvents) {
    port.Open(true);
    const auto start = GetTickCount64();
    // Nothing was sent, so the result is nullopt and not an empty string.
    EXPECT_EQ(port.ReadAsync(4), std::nullopt);
    // Wine ends each wait for events at once; the thread must pause between them.
    EXPECT_LT(Count(log.Text(), "WaitCommEvent"), (GetTickCount64() - start) / 5);
    ExpectEchoThroughEvents();
    EXPECT_THAT([&] { port.Write("a"); }, Fails("Internal: Not supported in ASYNC mode", 0x800410C7));
}

TEST_F(Serial, AnOverlappedReadThatTimesOutGivesWhatHadArrived) {
    // A pad that sends slowly, byte after byte, never leaves a pause that would end the read early.
    port.SetReadIntervalTimeout(0);
    port.Open(true);
    EXPECT_EQ(port.WriteAsync("abc"), 3);
    // Ten bytes are asked for and three come. They must be handed over at the time-out, for the
    // cancelled read has already taken them from the port.
    EXPECT_EQ(port.ReadAsync(10), "abc");
}

TEST_F(Serial, MakesUpNoBytesFromTheCountOfACancelledRead) {
    static const auto realResult = GetOverlappedResultImport;
    const Replaced counting(GetOverlappedResultImport, [](HANDLE file, OVERLAPPED* io, DWORD* count, BOOL wait) WINAPI {
        const BOOL completed = realResult(file, io, count, wait);
        // Claims two bytes for a read that failed. A device that trusted the count would return
        // two characters nobody sent.
        if (!completed) *count = 2;
        return completed;
    });
    // A port that keeps no time-out of its own, so that the read is cancelled.
    static const auto realTimeouts = SetCommTimeoutsImport;
    const Replaced endless(SetCommTimeoutsImport, [](HANDLE file, COMMTIMEOUTS* timeouts) WINAPI {
        COMMTIMEOUTS none{};
        // An interval of MAXDWORD is let through, since it makes a read return at once with what
        // is there; other settings become zeros, with which a read waits without end.
        return realTimeouts(file, timeouts->ReadIntervalTimeout == MAXDWORD ? timeouts : &none);
    });
    port.Open(true);
    EXPECT_EQ(port.ReadAsync(4), std::nullopt);
    // Closed while both replacements are still in place, because the fixture's port outlives them.
    port.Close();
}

TEST_F(Serial, SurvivesAHandlerThatThrowsAndOneThatClosesIt) {
    // One byte is sent and the first call throws without reading it, so the second call must come
    // for the same byte. That call closes the port from inside its own event.
    port.OnDataReceived = [&, calls = 0](int) mutable {
        if (++calls == 1) throw std::runtime_error("a failing handler");
        port.Close();
    };
    port.Open(true);
    port.WriteAsync("a");
    EXPECT_TRUE(PumpUntil([&] { return !port.IsOpen(); }));
    EXPECT_FALSE(WindowClassIsRegistered());
}

// Counts the attempts to open a serial port.
std::atomic<int> portOpens;
// Must be set before the import entry is replaced; the substitute calls through it.
decltype(&CreateFileA) realCreateFile;

HANDLE WINAPI CountingCreateFile(LPCSTR name, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                                 DWORD disposition, DWORD flags, HANDLE model) {
    // Other files opened meanwhile, such as a log, must not count as attempts.
    if (std::string_view(name).starts_with("\\\\.\\COM")) ++portOpens;
    return realCreateFile(name, access, sharing, security, disposition, flags, model);
}

TEST_F(Serial, ReopensALostPortUntilItIsBackOrTheDeviceIsSwitchedOff) {
    const Replaced failing(WaitCommEventImport, FailingWait);
    realCreateFile = CreateFileAImport;
    const Replaced counting(CreateFileAImport, CountingCreateFile);
    int reconnects = 0;
    port.OnReconnect = [&] { ++reconnects; };
    // Makes the first wait after Open report a lost device; unplugging the line then keeps the
    // attempts to reopen failing.
    nextWaitError = ERROR_DEVICE_NOT_CONNECTED;
    port.Open(true);
    line.Unplug();
    // Four opens are the first one and three attempts, enough to show that the retries go on.
    EXPECT_TRUE(PumpUntil([&] { return portOpens >= 4; }));
    EXPECT_EQ(reconnects, 0);
    // The log tells of the loss and of the first attempt, and then of nothing until the port is back.
    EXPECT_EQ(Count(log.Text(), "ReOpen"), 1u);
    EXPECT_EQ(Count(log.Text(), "Открываем порт"), 2u);
    line.Plug(Echo);
    EXPECT_TRUE(PumpUntil([&] { return reconnects == 1; }));
    // The opening, the first failed attempt and the one that succeeded make three.
    EXPECT_EQ(Count(log.Text(), "Открываем порт"), 3u);
    ExpectEchoThroughEvents();
    // Polled from now on, every 10 ms.
    EXPECT_EQ(Count(log.Text(), "WaitCommEvent returned error: 87"), 1u);

    line.Unplug();
    nextWaitError = ERROR_GEN_FAILURE;
    EXPECT_TRUE(PumpUntil([&] { return !port.IsOpen(); }));
    // The port is closed but still trying to come back. Switching the device off must end that,
    // which the vanished window class shows.
    port.SetDeviceEnabled(false);
    EXPECT_FALSE(WindowClassIsRegistered());
}

}  // namespace
