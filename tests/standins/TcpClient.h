// The far side of a connection to a server of the driver's, on the loopback interface.
#pragma once

#include <winsock2.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/rtl/Handles.h"

using TcpSocket = TOwner<SOCKET, closesocket, -1>;

// A port that nothing listened on a moment ago.
int FreePort();
// To 127.0.0.1, from the given loopback address.
TcpSocket ConnectFrom(const std::string& from, int port);
// Up to `count` bytes within the time; an empty text when the other side closed first, none when nothing came.
std::optional<std::string> ReadWithin(const TcpSocket& client, size_t count, int milliseconds);
void Send(const TcpSocket& client, std::string_view data);
