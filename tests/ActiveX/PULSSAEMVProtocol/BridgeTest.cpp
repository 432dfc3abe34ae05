#include "ActiveX/PULSSAEMVProtocol/untSC5000Server.h"
#include "tests/common/comm/CommTesting.h"
#include "tests/standins/SerialLine.h"
#include "tests/standins/TcpClient.h"
#include "tests/support/OwnLog.h"

IMPORT_ENTRY(WriteFile, 20);

using testing::HasSubstr;

namespace {

// Dispatches the thread's messages, which carry the bridge's notices, until the condition holds.
bool DispatchUntil(const std::function<bool()>& condition) {
    for (const auto end = GetTickCount64() + 10'000; !condition();) {
        if (GetTickCount64() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&message);
    }
    return true;
}

}  // namespace

TEST(Bridge, AWriteThatThePadDoesNotTakeWholeEndsTheServersConnection) {
    // What the port takes of each write to it, in bytes; the rest stays unsent, as at a speed too low for the burst.
    static std::optional<DWORD> taken;
    static const auto realWrite = WriteFileImport;
    const Replaced cut(WriteFileImport,
                       [](HANDLE file, const void* data, DWORD size, DWORD* written, OVERLAPPED* io) WINAPI {
                           const bool port = GetFileType(file) == FILE_TYPE_CHAR;
                           return realWrite(file, data, port && taken ? *taken : size, written, io);
                       });
    const struct {
        std::optional<DWORD> Taken;
        bool Ends;
        const char* Logged;
    } cases[] = {
        {std::nullopt, false, nullptr},
        {7, true, "Сервер ПИН-пада: Ошибка записи в ПИН-пад (передано 7 байт из 2000). Соединение закрыто."},
    };
    for (const auto& row : cases) {
        const OwnLog log;
        std::string padGot;
        SerialLine pad([&](SerialLine::Connection& line) {
            for (std::string data; !(data = line.ReadSome()).empty();) padGot += data;
        });
        TPINPadSC5000Params params;
        params.PortNumber = pad.Number();
        taken = row.Taken;
        TSC5000Server bridge;
        const int port = FreePort();
        bridge.Start(params, port, "127.0.0.1");
        const TcpSocket server = ConnectFrom("127.0.0.1", port);
        Send(server, std::string(2000, 'K'));
        const auto logged = [&](const std::string& text) {
            return DispatchUntil([&] { return log.Text().find(text) != std::string::npos; });
        };
        // The bridge has decided once the write has returned.
        EXPECT_TRUE(logged("WriteAsync(2000);"));
        if (row.Logged) {
            EXPECT_TRUE(logged(row.Logged));
        }
        // An empty text is the end of the connection.
        EXPECT_EQ(ReadWithin(server, 1, 300), row.Ends ? std::optional<std::string>("") : std::nullopt);
        bridge.Stop();
        pad.Unplug();
        EXPECT_EQ(padGot.size(), row.Taken.value_or(2000));
    }
}
