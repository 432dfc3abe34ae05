// A blocking TCP client. It fails with ESocketError; after a reset or an abort it has already connected anew (unless
// told not to), and the error's Repeat says so.
#pragma once

#include <optional>

#include "common/comm/CUCommDevice.h"
#include "common/comm/CUSockets.h"

class TCommDeviceTCPClient final : public TCommDeviceBase {
public:
    TCommDeviceTCPClient();
    ~TCommDeviceTCPClient() override;

    // A dotted IPv4 address; names are not resolved. Like NetPort it takes effect at the next Open.
    std::string Host;
    // Whether a connection that fails (reset or aborted, or a write that timed out) is made anew before the failure is
    // raised. A link whose exchange lives in one connection turns it off: a new one would carry the rest of the old
    // exchange to a server that begins a new one there.
    bool ConnectsAnew = true;

    // INVALID_SOCKET while closed.
    SOCKET Socket() const { return socket_.Get(); }

    TCommDeviceKind GetDeviceKind() const override { return TCommDeviceKind::TCPClient; }
    bool IsOpen() const override { return static_cast<bool>(socket_); }
    void Open(bool async) override;
    void Close() override;
    void PurgeIn() override;

    // Takes up to five receipts. Throws when one of them times out, and when the server has closed the connection.
    std::string Read(int count) override;
    int Write(std::string_view data) override;

    // The socket's send buffer, which a terminal may want at the size of one packet, or at 0 so that each write goes
    // out at once. False when the socket refuses it; WSAGetLastError says why.
    bool SetSendBufferSize(int size);
    // Nothing when the socket does not tell; WSAGetLastError says why.
    std::optional<int> SendBufferSize() const;

    // One receipt of at most `most` bytes, for a caller that has seen data waiting. Throws as Read does.
    std::string ReadSome(int most);

    // Whether data, or the server's close, can be read. It waits for the socket's event through EventWait.
    bool WaitForData(int milliseconds);
    bool WaitForEvent(int milliseconds) override;

private:
    enum class TOnTimeout { Stay, Reconnect };

    void AfterChange(TChange kind) override;
    [[noreturn]] void RaiseNoLink() const override;
    void RequireOpen() const;
    void Connect();
    void Reconnect();
    void UpdateTimeouts();
    // The result of select().
    int SelectReadable(int milliseconds) const;
    // As select() returns, after a wait through EventWait.
    int AwaitReadable(int milliseconds);
    // One recv(); the connection's end throws.
    int Receive(char* buffer, int count);
    [[noreturn]] void HandleSocketError(int code, TOnTimeout onTimeout);

    TWinSock winSock_;
    TSocketHandle socket_;
    bool reconnecting_ = false;
};
