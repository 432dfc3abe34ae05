#include "common/comm/CUSockets.h"

#include "common/CUErrors.h"
#include "common/rtl/Format.h"

void TWinSock::StartWinSock() {
    if (started_) return;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) RaiseCommError(kTextUnidentifiedError);
    started_ = true;
}

void TWinSock::StopWinSock() {
    if (std::exchange(started_, false)) WSACleanup();
}

std::string SocketErrorText(int code) {
    return Format("%d %s", code, SysErrorMessage(code));
}

timeval MsToTimeVal(int milliseconds) {
    return {.tv_sec = milliseconds / 1000, .tv_usec = milliseconds % 1000 * 1000};
}

fd_set FdSetOne(SOCKET socket) {
    return {.fd_count = 1, .fd_array = {socket}};
}
