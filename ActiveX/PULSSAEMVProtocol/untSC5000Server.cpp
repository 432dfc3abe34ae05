/*
 * Relays bytes between TCP clients and a serial port without a thread of its own. Start opens the
 * port and then listens; socket notices reach WindowProc as window messages, and Notice hands them
 * to the accepting, reading or closing step, while the port's callback carries bytes the other
 * way. The accepted sockets are owned by clients_, so removing an entry ends that connection.
 * Nothing moves unless the thread that made the object keeps taking its messages.
 */
#include "ActiveX/PULSSAEMVProtocol/untSC5000Server.h"

#include <algorithm>

#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"

namespace {

constexpr int kPortTimeoutMs = 1000;
constexpr int kChunk = 4096;

void Log(const std::string& text) {
    LogWriteMode("Сервер ПИН-пада: " + text);
}

// A message-only window of a system class, so that no class of ours outlives an unloaded library.
HWND CreateNoticeWindow() {
    const HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window) RaiseLastError();
    return window;
}

}  // namespace

TSC5000Server::TSC5000Server() {
    Log("Создание объекта");
    window_ = CreateNoticeWindow();
    // The address is stored before the window procedure is replaced, so WindowProc finds it from
    // its first call. It also ties the window to this very object, which must not move.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
    port_.OnDataReceived = [this](int count) { PassToServer(count); };
    port_.OnError = [](DWORD errors) { LogWriteMode(Format("TSC5000Server.OnErrorComm: %u", errors)); };
    port_.OnReconnect = [] { LogWriteMode("Пропадание COM-порта. Необходима реинициализация."); };
    Log("Объект успешно создан");
}

TSC5000Server::~TSC5000Server() {
    Log("разрушение объекта");
    port_.Close();
    Log("Com-порт успешно закрыт");
    CloseClients();
    listener_.Reset();
    Log("Сокет успешно закрыт");
    // DestroyWindow itself sends messages to the window; with the default procedure back, they do
    // not enter WindowProc while the object is being destroyed.
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
    DestroyWindow(window_);
    Log("Com-порт успешно разрушен");
    Log("Сокет успешно разрушен. Сервер ПИН-пада успешно разрушен.");
}

void TSC5000Server::Start(const TPINPadSC5000Params& pad, int port, const std::string& serverIP) {
    Log("Необходима инициализация COM-порта");
    Log("Закрываем порт");
    // Closing first lets the pad's settings be applied to a closed port, even when an earlier one
    // was still open.
    port_.Close();
    pad.ApplyTo(port_);
    port_.SetReadTimeout(kPortTimeoutMs);
    port_.SetWriteTimeout(kPortTimeoutMs);
    port_.SetMonitorEvents({TCommDeviceCOMEventType::evRxChar});
    Log("Открываем порт");
    port_.Open(true);
    Log("Порт успешно инициализирован");
    Log("запуск сервера");
    // inet_addr takes a dotted address, not a host name. Other text gives INADDR_NONE, which no
    // connecting peer has, so Accept would then turn every connection away.
    serverAddress_ = inet_addr(serverIP.c_str());
    Listen(port);
}

void TSC5000Server::Listen(int port) {
    winSock_.StartWinSock();
    const auto fail = [](int code) {
        throw EErrorDrv(kResultServerLinkError, {.Extra = InParentheses(SocketErrorText(code))});
    };
    // Held locally until binding, listening and the request for notices have all succeeded; a
    // failure on the way closes it and leaves listener_ unchanged.
    TSocketHandle listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!listener) fail(WSAGetLastError());
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.Get(), SOMAXCONN) != 0 ||
        WSAAsyncSelect(listener.Get(), window_, kBridgeNotice, FD_ACCEPT) != 0) {
        fail(WSAGetLastError());
    }
    listener_ = std::move(listener);
}

// The window and the port's callbacks remain, so Start can be called again on the same object.
void TSC5000Server::Stop() {
    Log("остановка сервера");
    CloseClients();
    Log("Сокет успешно закрыт");
    listener_.Reset();
    Log("Серверный сокет успешно закрыт");
    port_.Close();
    // Notices of the sockets just closed would only find nothing to do.
    for (MSG message; PeekMessageA(&message, window_, kBridgeNotice, kBridgeNotice, PM_REMOVE);) continue;
    Log("COM-порт успешно закрыт. Сервер закрыт.");
}

void TSC5000Server::CloseClients() {
    clients_.clear();
}

LRESULT CALLBACK TSC5000Server::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kBridgeNotice) return DefWindowProcA(window, message, wParam, lParam);
    auto* const self = reinterpret_cast<TSC5000Server*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // An exception must not travel through the system's message dispatch, so every one ends here
    // as a log line.
    try {
        if (WSAGETSELECTERROR(lParam) != 0) {
            Log("Событие OnClientError");
            // A connection that failed is of no more use.
            if (WSAGETSELECTEVENT(lParam) != FD_ACCEPT) self->CloseClient(static_cast<SOCKET>(wParam));
            return 0;
        }
        self->Notice(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam));
    } catch (const std::exception& failure) {
        LogWriteMode(std::string("Сервер ПИН-пада: ") + failure.what());
    } catch (...) {
        LogWriteMode("Сервер ПИН-пада: неизвестная ошибка");
    }
    return 0;
}

void TSC5000Server::Notice(SOCKET socket, WORD event) {
    switch (event) {
        case FD_ACCEPT: return Accept();
        case FD_READ: return PassToPad(socket);
        // Only logged, because no outgoing data is queued: PassToServer sends directly.
        case FD_WRITE: return Log("Событие OnServerWrite");
        case FD_CLOSE: return CloseClient(socket);
        default: return;
    }
}

void TSC5000Server::Accept() {
    if (!listener_) return;
    sockaddr_in remote{};
    int size = sizeof remote;
    // The local handle owns the connection until it is moved into clients_, so each early return
    // below closes it.
    TSocketHandle client(accept(listener_.Get(), reinterpret_cast<sockaddr*>(&remote), &size));
    if (!client) return;
    // The customer's PIN pad answers to the processing server alone.
    if (remote.sin_addr.s_addr != serverAddress_) {
        Log(Format("Отклонено соединение с адреса %s", inet_ntoa(remote.sin_addr)));
        return;
    }
    // An accepted socket inherits the listener's request for FD_ACCEPT, so its own events have to
    // be asked for. Data that arrived before this call is still announced.
    if (WSAAsyncSelect(client.Get(), window_, kBridgeNotice, FD_READ | FD_WRITE | FD_CLOSE) != 0) return;
    Log("Событие OnServerConnect");
    clients_.push_back(std::move(client));
}

void TSC5000Server::PassToPad(SOCKET client) {
    Log("Событие OnServerRead");
    // A notice may name a socket that has been closed since it was posted; a handle not in the
    // list is ignored.
    const auto known = std::ranges::find(clients_, client, &TSocketHandle::Get);
    if (known == clients_.end()) return;
    std::string bytes;
    char buffer[kChunk];
    // WSAAsyncSelect has made the socket non-blocking, so the loop ends when the waiting data is
    // used up instead of holding the thread.
    for (int received; (received = recv(client, buffer, sizeof buffer, 0)) > 0;) bytes.append(buffer, received);
    // The bytes are off the socket by now, so with the port closed they are dropped.
    if (bytes.empty() || !port_.IsOpen()) return;
    int written = 0;
    std::string failure;
    try {
        const std::optional<int> count = port_.WriteAsync(bytes);
        if (!count) failure = "время записи истекло";
        written = count.value_or(0);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // A time-out, an exception and a short count all meet here. If 7 of 10 bytes were written, the
    // failure text is empty but the count differs, and the client is closed.
    if (failure.empty() && written == static_cast<int>(bytes.size())) return;
    // The pad has taken part of a message and would read the next one out of step. The server is told by the end of
    // its connection, and the operation ends as the server then decides; the rest of the message is dropped.
    if (failure.empty()) failure = Format("передано %d байт из %u", written, bytes.size());
    Log("Ошибка записи в ПИН-пад (" + failure + "). Соединение закрыто.");
    port_.PurgeOut();
    CloseClient(client);
}

void TSC5000Server::CloseClient(SOCKET client) {
    std::erase_if(clients_, [client](const TSocketHandle& known) { return known.Get() == client; });
}

void TSC5000Server::PassToServer(int count) {
    if (!listener_) {
        port_.PurgeInOut();
        return;
    }
    Log("Событие OnReadCom");
    const std::optional<std::string> bytes = port_.ReadAsync(count);
    // The bytes have already been read from the port, so without a client they are dropped, not
    // kept for one that connects later.
    if (!bytes || bytes->empty() || clients_.empty()) return;
    send(clients_.front().Get(), bytes->data(), bytes->size(), 0);
}
