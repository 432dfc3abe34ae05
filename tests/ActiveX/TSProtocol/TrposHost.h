// A TRPOS host on the loopback interface. It records the body of each request and answers it from a script.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "tests/standins/TcpServer.h"
#include "tests/support/Sandbox.h"

// For values of up to 127 bytes.
inline std::string Field(int tag, const std::string& value) {
    return std::string{static_cast<char>(tag), static_cast<char>(value.size())} + value;
}

inline std::string Frame(const std::string& body) {
    return std::string{static_cast<char>(body.size() / 256), static_cast<char>(body.size() % 256)} + body;
}

class TrposHost {
public:
    // The bytes to send on each of the next connections, which then stay open until the driver closes them.
    void Answer(const std::vector<std::string>& replies) {
        const std::lock_guard lock(mutex_);
        replies_.insert(replies_.end(), replies.begin(), replies.end());
    }

    std::vector<std::string> Requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

    int Port() const { return server_.Port(); }

    // How long the host thinks before each reply.
    std::atomic<DWORD> ReplyAfterMs = 0;

private:
    void Serve(TcpServer::Connection& connection) {
        for (std::string length; (length = connection.Read(2)).size() == 2;) {
            const auto byte = [&](int index) { return static_cast<unsigned char>(length[index]); };
            const std::string reply = Record(connection.Read(byte(0) * 256 + byte(1)));
            Sleep(ReplyAfterMs);
            connection.Write(reply);
        }
    }

    std::string Record(const std::string& request) {
        const std::lock_guard lock(mutex_);
        requests_.push_back(request);
        if (replies_.empty()) {
            ADD_FAILURE() << "An unexpected request: " << testing::PrintToString(request);
            return Frame("");
        }
        const std::string reply = replies_.front();
        replies_.pop_front();
        return reply;
    }

    mutable std::mutex mutex_;
    std::deque<std::string> replies_;
    std::vector<std::string> requests_;
    TcpServer server_{[this](TcpServer::Connection& connection) { Serve(connection); }};
};
