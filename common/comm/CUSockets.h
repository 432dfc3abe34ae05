// What every user of WinSock needs.
#pragma once

#include <winsock2.h>

#include <string>

#include "common/rtl/Handles.h"

using TSocketHandle = TOwner<SOCKET, closesocket, -1>;

// Keeps WinSock started for its owner; declare it before the owner's sockets. Windows counts the starts, and forbids
// the clean-up while a library unloads, so there is no start for the process as a whole.
class TWinSock {
public:
    TWinSock() = default;
    TWinSock(const TWinSock&) = delete;
    TWinSock& operator=(const TWinSock&) = delete;
    ~TWinSock() { StopWinSock(); }

    // Each does nothing the second time.
    void StartWinSock();
    void StopWinSock();

private:
    bool started_ = false;
};

// The code, a blank and the system's message.
std::string SocketErrorText(int code);
timeval MsToTimeVal(int milliseconds);
fd_set FdSetOne(SOCKET socket);
