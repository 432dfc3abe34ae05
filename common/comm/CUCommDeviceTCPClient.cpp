#include "common/comm/CUCommDeviceTCPClient.h"

#include <algorithm>

#include "common/CUErrors.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"

namespace {

constexpr int kDefaultTimeout = 1000;
constexpr int kMaxReceipts = 5;
constexpr int kPurgeWait = 5;
constexpr int kPurgeChunk = 1024;
constexpr DWORD kSelectFailurePause = 10;

[[noreturn]] void RaisePortUnavailable() {
    RaiseSocketError(kTextPortUnavailable, false, kErrorPortUnavailable);
}

}  // namespace

TCommDeviceTCPClient::TCommDeviceTCPClient() {
    LogCreation();
    SetReadTimeout(kDefaultTimeout);
    SetWriteTimeout(kDefaultTimeout);
}

TCommDeviceTCPClient::~TCommDeviceTCPClient() {
    Destroy();
}

void TCommDeviceTCPClient::Open(bool async) {
    if (async) throw std::runtime_error("Асинхронная работа с сокетами не поддерживается");
    if (IsOpen()) RaisePortUnavailable();
    winSock_.StartWinSock();
    ScopeExit closeOnFailure([this] { Close(); });
    Connect();
    closeOnFailure.Dismiss();
    UpdateTimeouts();
}

void TCommDeviceTCPClient::Connect() {
    socket_.Reset(socket(AF_INET, SOCK_STREAM, 0));
    RequireOpen();
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(NetPort())};
    address.sin_addr.s_addr = inet_addr(Host.c_str());
    LogWrite(true, true, Format("CommDeviceTCPClient.connecting %s:%d", Host, NetPort()));
    if (connect(Socket(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        HandleSocketError(WSAGetLastError(), TOnTimeout::Stay);
    }
    LogWriteMode("CommDeviceTCPClient.connected");
}

void TCommDeviceTCPClient::Close() {
    if (!IsOpen()) return;
    LogWrite(true, true, closesocket(socket_.Release()) == 0 ? "Сокет закрыт" : "Ошибка при закрытии сокета");
}

void TCommDeviceTCPClient::Reconnect() {
    // One attempt for each failing operation, also against a server that resets every new connection.
    if (!ConnectsAnew || std::exchange(reconnecting_, true)) return;
    const ScopeExit done([this] { reconnecting_ = false; });
    LogWriteMode("Reconnecting...");
    Close();
    Open(false);
}

void TCommDeviceTCPClient::HandleSocketError(int code, TOnTimeout onTimeout) {
    LogWriteMode(Format("Ошибка сокета:%d Дескриптор: %d", code, Socket()));
    const bool lost = code == WSAENOTSOCK || code == WSAECONNABORTED || code == WSAECONNRESET;
    const bool timedOut = code == WSAETIMEDOUT;
    if (lost || (timedOut && onTimeout == TOnTimeout::Reconnect)) Reconnect();
    RaiseSocketError(SocketErrorText(code), lost || timedOut, kErrorPortUnavailable);
}

void TCommDeviceTCPClient::RaiseNoLink() const {
    RaiseSocketError(kTextNoLink, false, kErrorNoLink);
}

void TCommDeviceTCPClient::RequireOpen() const {
    if (!IsOpen()) RaisePortUnavailable();
}

void TCommDeviceTCPClient::AfterChange(TChange kind) {
    if (kind == TChange::Timeouts && IsOpen()) UpdateTimeouts();
}

void TCommDeviceTCPClient::UpdateTimeouts() {
    for (const auto& [option, time] : {std::pair{SO_RCVTIMEO, ReadTimeout()}, {SO_SNDTIMEO, WriteTimeout()}}) {
        if (setsockopt(Socket(), SOL_SOCKET, option, reinterpret_cast<const char*>(&time), sizeof time) != 0) {
            HandleSocketError(WSAGetLastError(), TOnTimeout::Reconnect);
        }
    }
}

bool TCommDeviceTCPClient::SetSendBufferSize(int size) {
    RequireOpen();
    return setsockopt(Socket(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size) == 0;
}

std::optional<int> TCommDeviceTCPClient::SendBufferSize() const {
    RequireOpen();
    int size = 0;
    int length = sizeof size;
    if (getsockopt(Socket(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&size), &length) != 0) return {};
    return size;
}

std::string TCommDeviceTCPClient::Read(int count) {
    RequireOpen();
    std::string data(std::max(count, 0), '\0');
    int total = 0;
    for (int receipt = 0; receipt < kMaxReceipts && total < count; ++receipt)
        total += Receive(&data[total], count - total);
    data.resize(total);
    return data;
}

std::string TCommDeviceTCPClient::ReadSome(int most) {
    RequireOpen();
    std::string data(std::max(most, 0), '\0');
    data.resize(most > 0 ? Receive(data.data(), most) : 0);
    return data;
}

int TCommDeviceTCPClient::Receive(char* buffer, int count) {
    const int received = recv(Socket(), buffer, count, 0);
    if (received == SOCKET_ERROR) HandleSocketError(WSAGetLastError(), TOnTimeout::Stay);
    if (received == 0) {
        Close();
        RaiseSocketError(std::string(kTextNoLink) + ": сервер разорвал соединение", true, kErrorNoLink);
    }
    return received;
}

int TCommDeviceTCPClient::Write(std::string_view data) {
    RequireOpen();
    const int sent = send(Socket(), data.data(), data.size(), 0);
    if (sent == std::ssize(data)) return sent;
    // A blocking send stops short only when its time is up, and then leaves no error code.
    HandleSocketError(sent == SOCKET_ERROR ? WSAGetLastError() : WSAETIMEDOUT, TOnTimeout::Reconnect);
}

int TCommDeviceTCPClient::SelectReadable(int milliseconds) const {
    fd_set readable = FdSetOne(Socket());
    timeval timeout = MsToTimeVal(std::max(milliseconds, 0));
    return select(0, &readable, nullptr, nullptr, &timeout);
}

int TCommDeviceTCPClient::AwaitReadable(int milliseconds) {
    const TKernelHandle event(WSACreateEvent());
    if (!event || WSAEventSelect(Socket(), event.Get(), FD_READ | FD_CLOSE) != 0) return SOCKET_ERROR;
    {
        // The event makes the socket non-blocking, and its reads and writes rely on their time-outs.
        const ScopeExit blockingAgain([this] {
            WSAEventSelect(Socket(), nullptr, 0);
            u_long nonBlocking = 0;
            ioctlsocket(Socket(), FIONBIO, &nonBlocking);
        });
        // What came before the event was chosen need not signal it.
        if (SelectReadable(0) == 0) EventWait(event.Get(), static_cast<DWORD>(milliseconds));
    }
    return SelectReadable(0);
}

bool TCommDeviceTCPClient::WaitForData(int milliseconds) {
    RequireOpen();
    int ready = SelectReadable(0);
    if (ready == 0 && milliseconds > 0) ready = AwaitReadable(milliseconds);
    // "No data" would send the caller's loop round again at once.
    if (ready == SOCKET_ERROR) HandleSocketError(WSAGetLastError(), TOnTimeout::Stay);
    return ready > 0;
}

bool TCommDeviceTCPClient::WaitForEvent(int milliseconds) {
    const int ready = SelectReadable(LockedWithSignal() ? milliseconds : 0);
    if (ready == SOCKET_ERROR) {
        const int code = WSAGetLastError();
        Sleep(kSelectFailurePause);
        HandleSocketError(code, TOnTimeout::Reconnect);
    }
    // Unlike select(), this wait ends when a caller wants the device.
    if (!LockedWithSignal()) WaitSignal(milliseconds);
    return ready > 0;
}

void TCommDeviceTCPClient::PurgeIn() {
    LogWriteMode("Очистка входного буфера...");
    if (!IsOpen()) return;
    char dropped[kPurgeChunk];
    while (SelectReadable(kPurgeWait) > 0 && recv(Socket(), dropped, sizeof dropped, 0) > 0) continue;
}
