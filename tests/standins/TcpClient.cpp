#include "tests/standins/TcpClient.h"

#include <gtest/gtest.h>

#include <algorithm>

int FreePort() {
    const TcpSocket probe(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{.sin_family = AF_INET};
    bind(probe.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    int size = sizeof address;
    getsockname(probe.Get(), reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

TcpSocket ConnectFrom(const std::string& from, int port) {
    TcpSocket client(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in local{.sin_family = AF_INET};
    local.sin_addr.s_addr = inet_addr(from.c_str());
    EXPECT_EQ(bind(client.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << from;
    sockaddr_in remote{.sin_family = AF_INET, .sin_port = htons(port)};
    remote.sin_addr.s_addr = inet_addr("127.0.0.1");
    EXPECT_EQ(connect(client.Get(), reinterpret_cast<sockaddr*>(&remote), sizeof remote), 0) << WSAGetLastError();
    return client;
}

std::optional<std::string> ReadWithin(const TcpSocket& client, size_t count, int milliseconds) {
    std::string data;
    for (const auto end = GetTickCount64() + milliseconds; data.size() < count && GetTickCount64() < end;) {
        fd_set readable{1, {client.Get()}};
        timeval pause{0, 50'000};
        if (select(0, &readable, nullptr, nullptr, &pause) <= 0) continue;
        char buffer[256];
        const int received = recv(client.Get(), buffer, std::min(sizeof buffer, count - data.size()), 0);
        if (received <= 0) return data.empty() ? std::optional<std::string>("") : data;
        data.append(buffer, received);
    }
    if (data.empty()) return std::nullopt;
    return data;
}

void Send(const TcpSocket& client, std::string_view data) {
    send(client.Get(), data.data(), data.size(), 0);
}
