// The bridge that lends the till's serial port to the PULSAR server, which drives the customer's SC5000 PIN pad through
// it: during one authorization it listens on TerminalPort and passes the bytes of the server to the pad and the pad's
// to the server, reading none of them.
//
// A write that the pad does not take whole ends the server's connection, so that the server learns that the pad is out
// of step instead of talking to it on.
//
// It works on the thread that made it. The socket's notices come as kBridgeNotice messages to a hidden window of that
// thread, and the port's events through the communication library's window; both wait until the thread takes its
// messages.
#pragma once

#include <string>
#include <vector>

#include "ActiveX/pinpad/untPINPadSC5000Params.h"
#include "common/comm/CUCommDeviceCOM.h"
#include "common/comm/CUSockets.h"

inline constexpr UINT kBridgeNotice = WM_USER + 1;

class TSC5000Server {
public:
    TSC5000Server();
    TSC5000Server(const TSC5000Server&) = delete;
    TSC5000Server& operator=(const TSC5000Server&) = delete;
    ~TSC5000Server();

    // Opens the pad's port, failing as the port does, then listens on `port`, failing with kResultServerLinkError.
    // Only a connection from `serverIP` is taken: any other is closed unread.
    void Start(const TPINPadSC5000Params& pad, int port, const std::string& serverIP);
    // Never throws.
    void Stop();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Notice(SOCKET socket, WORD event);
    void Accept();
    void PassToPad(SOCKET client);
    void CloseClient(SOCKET client);
    void PassToServer(int count);
    void Listen(int port);
    void CloseClients();

    TWinSock winSock_;
    HWND window_ = nullptr;
    TSocketHandle listener_;
    std::vector<TSocketHandle> clients_;  // The first one gets the pad's bytes.
    ULONG serverAddress_ = INADDR_NONE;
    TCommDeviceCOM port_;
};
