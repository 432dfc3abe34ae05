/*
 * Tests the TCP client device against a small server on this machine, with failures injected
 * through replaced socket functions where the network would not produce them reliably. The tests
 * follow one connection through reads, waits and purges, and then what a failure leaves behind.
 * After a time-out the connection stays in use; after the server's close the device is closed;
 * after a reset or a short write a later call works on a new connection. Counts of connections,
 * waits and attempts show what the device did on its own.
 */
#include "common/comm/CUCommDeviceTCPClient.h"
#include "tests/common/comm/CommTesting.h"
#include "tests/standins/TcpServer.h"
#include "tests/support/OwnLog.h"

IMPORT_ENTRY(connect, 12);
IMPORT_ENTRY(recv, 16);
IMPORT_ENTRY(send, 16);

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Also checks Repeat, which the tests expect to be true after time-outs, resets and a close by the
// server, and false for a closed device or a refused connection.
auto SocketFails(const testing::Matcher<const std::string&>& message, long code, bool repeat) {
    return Fails<ESocketError>(message, code, testing::Field(&ESocketError::Repeat, repeat));
}

void Echo(TcpServer::Connection& client) {
    for (std::string data; !(data = client.ReadSome()).empty();) client.Write(data);
}

struct Tcp : testing::Test {
    void Connect(int port, const std::string& host = "127.0.0.1") {
        device.Host = host;
        device.SetNetPort(port);
        device.SetReadTimeout(30'000);
        device.Open(false);
    }

    OwnLog log;
    TCommDeviceTCPClient device;
};

TEST_F(Tcp, ExchangesBytesOnOneConnectionThroughATimeoutAndAPurge) {
    const TcpServer server(Echo);
    Connect(server.Port());
    EXPECT_THAT([&] { device.Open(false); }, SocketFails("Порт недоступен", 0x80041003, false));
    device.SetReadTimeout(50);
    EXPECT_THAT([&] { device.Read(1); }, SocketFails(StartsWith("10060 "), 0x80041003, true));
    EXPECT_FALSE(device.WaitForData(10));

    device.SetReadTimeout(30'000);
    device.Write(std::string(3000, 'x'));
    ASSERT_TRUE(device.WaitForData(30'000));
    device.PurgeIn();
    device.WriteExact("4276380012345678");
    EXPECT_EQ(device.ReadExact(16), "4276380012345678");
    // Still the first connection: neither the refused second Open nor the time-out, error 10060,
    // replaced it.
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_THAT(log.Text(), testing::Not(testing::AnyOf(HasSubstr("427638"), HasSubstr("34 32 37 36"))));
}

TEST_F(Tcp, WaitsForDataThroughItsEventWaitUntilDataOrTheServersCloseAndStaysBlocking) {
    static int waits = 0;
    device.EventWait = [](HANDLE event, DWORD milliseconds) {
        ++waits;
        return WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0;
    };
    const TcpServer server([](TcpServer::Connection& client) {
        // The server holds its answer until it has the "?" and 200 ms more have passed, so the
        // client is already waiting when the data comes.
        client.Read(1);
        Sleep(200);
        client.Write("a");
        client.Read(1);
        Sleep(200);
        client.EndWriting();
        client.Ignore();
    });
    Connect(server.Port());
    EXPECT_FALSE(device.WaitForData(50));
    EXPECT_EQ(waits, 1);

    device.Write("?");
    const DWORD start = GetTickCount();
    EXPECT_TRUE(device.WaitForData(30'000));
    // The wait must end when the data arrives, not when its 30 seconds are over.
    EXPECT_LT(GetTickCount() - start, 10'000u);
    EXPECT_EQ(waits, 2);
    // Once there, data takes no wait.
    EXPECT_TRUE(device.WaitForData(30'000));
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(device.Read(1), "a");
    // A socket left non-blocking would fail at once with 10035.
    device.SetReadTimeout(50);
    EXPECT_THAT([&] { device.Read(1); }, SocketFails(StartsWith("10060 "), 0x80041003, true));

    device.Write("?");
    // The server's close also counts as something to read and ends the wait with true; the read
    // that follows then reports it.
    EXPECT_TRUE(device.WaitForData(30'000));
    EXPECT_EQ(waits, 3);
    EXPECT_THAT([&] { device.Read(1); }, SocketFails(HasSubstr("сервер разорвал соединение"), 0x80041001, true));
}

TEST_F(Tcp, ReadTakesFiveReceiptsAndReadStrGoesOn) {
    static const auto realRecv = recvImport;
    // One byte per receipt makes the limits visible. Read(10) stops after five with "abcde",
    // ReadStr(12) goes on to "q", and of the nine letters left ReadExact(6) gets five and fails.
    const Replaced byteWise(recvImport, [](SOCKET socket, char* buffer, int, int flags)
                                            WINAPI { return realRecv(socket, buffer, 1, flags); });
    const TcpServer server(Echo);
    Connect(server.Port());
    device.Write("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(device.Read(10), "abcde");
    EXPECT_EQ(device.ReadStr(12), "fghijklmnopq");
    EXPECT_THAT([&] { device.ReadExact(6); }, SocketFails("Нет связи", 0x80041001, false));
    device.Close();
}

TEST_F(Tcp, IsClosedAfterTheServersClose) {
    const TcpServer server([](auto& client) { client.Write("ab"); });
    Connect(server.Port());
    // Two of the three bytes did arrive, but the close turns the read into an error instead of a
    // short result.
    EXPECT_THAT([&] { device.Read(3); }, SocketFails("Нет связи: сервер разорвал соединение", 0x80041001, true));
    const auto closed = SocketFails("Порт недоступен", 0x80041003, false);
    EXPECT_THAT([&] { device.Read(1); }, closed);
    EXPECT_THAT([&] { device.Write("a"); }, closed);
    EXPECT_THAT([&] { device.WaitForData(0); }, closed);
}

// The failures are injected: Wine now and then reports a real reset as an orderly close.
TEST_F(Tcp, ReconnectsAfterAResetOrAShortWriteAndSendsNothingAgainByItself) {
    static const auto realRecv = recvImport;
    static const auto realSend = sendImport;
    // Thread-local, so that the failures strike the calls of the test's own thread and other
    // threads keep the real behaviour.
    static thread_local bool failing;
    const Replaced reset(recvImport, [](SOCKET socket, char* buffer, int size, int flags) WINAPI {
        if (!failing) return realRecv(socket, buffer, size, flags);
        WSASetLastError(WSAECONNRESET);
        return SOCKET_ERROR;
    });
    const Replaced cut(sendImport, [](SOCKET socket, const char* data, int size, int flags)
                                       WINAPI { return realSend(socket, data, failing ? 1 : size, flags); });
    const TcpServer server(Echo);
    Connect(server.Port());
    device.Write("pay");
    failing = true;
    EXPECT_THAT([&] { device.Read(1); }, SocketFails(StartsWith("10054 "), 0x80041003, true));
    EXPECT_THAT([&] { device.Write("pay"); }, SocketFails(StartsWith("10060 "), 0x80041003, true));
    failing = false;
    device.Write("ask");
    // The answer is "ask" alone, so neither the first "pay" nor the cut one was repeated. The
    // three connections are the one from Connect and one after each of the two failures.
    EXPECT_EQ(device.Read(3), "ask");
    EXPECT_EQ(server.Connections(), 3);
}

TEST_F(Tcp, StaysClosedWhenItCannotConnect) {
    EXPECT_THAT([&] { device.Open(true); }, Raises("Асинхронная работа с сокетами не поддерживается"));
    EXPECT_THAT([&] { Connect(9, TcpServer::OwnAddress()); }, SocketFails(StartsWith("10061 "), 0x80041003, false));
    EXPECT_THAT([&] { Connect(9, "localhost"); }, SocketFails(testing::_, 0x80041003, false));

    static int attempts;
    const Replaced resetting(connectImport, [](SOCKET, const sockaddr*, int) WINAPI {
        // A reset is tried once more, which makes two attempts. The error changes from the tenth
        // on, so that a device that kept retrying would show a different failure instead of
        // hanging the test.
        WSASetLastError(++attempts < 10 ? WSAECONNRESET : WSAEINVAL);
        return SOCKET_ERROR;
    });
    EXPECT_THAT([&] { Connect(9); }, SocketFails(StartsWith("10054 "), 0x80041003, true));
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(Tcp, ItsWaitThreadAnnouncesData) {
    const TcpServer server(Echo);
    Connect(server.Port());
    TIpcSimpleEvent arrived;
    device.StartWaitThread([&] { device.Read(1) == "a" ? arrived.SetEvent() : void(); }, {});
    // Holding the lock keeps the wait thread out of the device during the write.
    device.Lock(true);
    device.Write("a");
    device.Unlock();
    EXPECT_EQ(arrived.WaitFor(30'000), TWaitResult::Signaled);
    // The callback refers to the local event, so the thread must stop before that goes out of
    // scope.
    device.StopWaitThread();
}

TEST(TcpClient, LeavesWinSockAsItFoundIt) {
    // Creating a socket fails until WinSock has been started, so success tells whether it is.
    const auto started = [] { return static_cast<bool>(TSocketHandle(socket(AF_INET, SOCK_STREAM, 0))); };
    const bool before = started();
    {
        TCommDeviceTCPClient device;
        EXPECT_THROW(device.Open(false), ESocketError);
        // WinSock counts its starts, and each needs its own cleanup. Two failed opens would show a
        // start that the destructor does not undo.
        EXPECT_THROW(device.Open(false), ESocketError);
        EXPECT_TRUE(started());
    }
    EXPECT_EQ(started(), before);
}

}  // namespace
