#include "tests/standins/TcpServer.h"

#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"

namespace {

using Socket = TOwner<SOCKET, closesocket, -1>;

Socket Bind(const std::string& address, int port) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    Socket bound(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in endpoint{.sin_family = AF_INET, .sin_port = htons(port)};
    endpoint.sin_addr.s_addr = inet_addr(address.c_str());
    // A test may listen again where it has just closed a connection.
    const BOOL reuse = port != 0;
    setsockopt(bound.Get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    if (bind(bound.Get(), reinterpret_cast<sockaddr*>(&endpoint), sizeof endpoint) != 0) {
        RaiseOSError(Format("Cannot listen on %s:%d: ", address, port), WSAGetLastError());
    }
    return bound;
}

int PortOf(const Socket& bound) {
    sockaddr_in endpoint{};
    int size = sizeof endpoint;
    getsockname(bound.Get(), reinterpret_cast<sockaddr*>(&endpoint), &size);
    return ntohs(endpoint.sin_port);
}

}  // namespace

std::string TcpServer::Connection::ReadSome(size_t most) {
    if (!server_.WaitReadable(socket_.Get())) return {};
    std::string data(most, '\0');
    data.resize(std::max(recv(socket_.Get(), data.data(), data.size(), 0), 0));
    return data;
}

std::string TcpServer::Connection::Read(size_t count) {
    std::string data;
    for (std::string more; data.size() < count && !(more = ReadSome(count - data.size())).empty();) data += more;
    return data;
}

void TcpServer::Connection::Write(std::string_view data) {
    send(socket_.Get(), data.data(), data.size(), 0);
}

void TcpServer::Connection::Ignore() {
    while (!ReadSome().empty()) continue;
}

void TcpServer::Connection::EndWriting() {
    shutdown(socket_.Get(), SD_SEND);
}

void TcpServer::Connection::Abort() {
    const linger now{.l_onoff = 1, .l_linger = 0};
    setsockopt(socket_.Get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&now), sizeof now);
    socket_.Reset();
}

TcpServer::TcpServer(Script script, int port, const std::string& address)
    : listener_(Bind(address, port)), port_(PortOf(listener_)) {
    listen(listener_.Get(), SOMAXCONN);
    thread_ = std::thread([this, script] {
        while (WaitReadable(listener_.Get())) {
            Connection connection(accept(listener_.Get(), nullptr, nullptr), *this);
            ++connections_;
            script(connection);
        }
    });
}

TcpServer::~TcpServer() {
    stopping_ = true;
    thread_.join();
}

std::string TcpServer::OwnAddress() {
    // The system hands a free port to one process at a time, so a port that we hold makes a unique address.
    static const Socket token = Bind("127.0.0.1", 0);
    return Format("127.1.%d.%d", PortOf(token) >> 8, PortOf(token) & 255);
}

bool TcpServer::WaitReadable(SOCKET socket) const {
    for (bool last = false; !last;) {
        // What arrived before the end is still served.
        last = stopping_;
        fd_set readable{1, {socket}};
        timeval pause{0, last ? 0 : 50'000};
        if (select(0, &readable, nullptr, nullptr, &pause) > 0) return true;
    }
    return false;
}
