// A server on the loopback interface that runs a script for each connection, one after another, on its own thread.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "common/rtl/Handles.h"

class TcpServer {
public:
    // Closed when the script returns. Its waits end when the client closes or the server is destroyed.
    class Connection {
    public:
        // Whatever arrives next, up to `most` bytes; empty at the end.
        std::string ReadSome(size_t most = 65536);
        // Fewer than `count` bytes only at the end.
        std::string Read(size_t count);
        void Write(std::string_view data);
        // Stays silent until the end.
        void Ignore();
        // The client reads the end of the stream and can still write. Any thread may call it.
        void EndWriting();
        // Cuts the connection at once, as a program that ends does: the client's next write fails.
        void Abort();

    private:
        friend TcpServer;
        Connection(SOCKET socket, const TcpServer& server) : socket_(socket), server_(server) {}

        TOwner<SOCKET, closesocket, -1> socket_;
        const TcpServer& server_;
    };

    using Script = std::function<void(Connection&)>;

    // Port 0 takes a free one. For a fixed port, listen on OwnAddress().
    explicit TcpServer(Script script, int port = 0, const std::string& address = "127.0.0.1");
    ~TcpServer();

    int Port() const { return port_; }
    int Connections() const { return connections_; }

    // A loopback address that no other test process on the machine uses.
    static std::string OwnAddress();

private:
    bool WaitReadable(SOCKET socket) const;

    TOwner<SOCKET, closesocket, -1> listener_;
    int port_ = 0;
    std::atomic<int> connections_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};
