// A PULSAR EMV server on the loopback interface. For each connection it runs the next script: its invitation, a
// scripted acknowledgement for each request, whatever it does meanwhile with the PIN pad, then its answers, each of
// which the till acknowledges or asks again. It records all that it reads.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "common/rtl/Handles.h"
#include "tests/standins/TcpServer.h"
#include "tests/support/Sandbox.h"

constexpr char kACK = 0x06;
constexpr char kNAK = 0x15;
constexpr char kEOT = 0x04;

class PulsarServer {
public:
    static constexpr int kPieceGapMs = 150;
    static constexpr DWORD kEndWaitMs = 5000;

    struct Script {
        bool Invites = true;
        // One byte for each request that it takes.
        std::string RequestReplies{kACK};
        // While the till waits for the answer.
        std::function<void()> Meanwhile;
        std::vector<std::string> Answers;
        // Before each answer.
        int PauseMs = 0;
        // Closes the connection after its answers, without waiting for the till's reply to the last.
        bool Hangs = false;
        // Cuts the connection as soon as its answers are out, as a server that ends does: the till's reply to the
        // last cannot go out.
        bool Aborts = false;
    };

    struct Seen {
        std::vector<std::string> Requests;
        // The till's reply to each answer.
        std::string Replies;
        // What the till sent after that, until it closed.
        std::string Tail;
    };

    void Expect(Script script) {
        const std::lock_guard lock(mutex_);
        scripts_.push_back(std::move(script));
    }
    // The script expected last pauses this long before each answer.
    void AnswerLastAfter(int milliseconds) {
        const std::lock_guard lock(mutex_);
        scripts_.back().PauseMs = milliseconds;
    }

    // Once the exchanges under way have ended: the till may have closed a moment before the server saw it.
    std::vector<Seen> Exchanges() const {
        for (const DWORD start = GetTickCount(); GetTickCount() - start < kEndWaitMs; Sleep(10)) {
            const std::lock_guard lock(mutex_);
            if (serving_ == 0) break;
        }
        const std::lock_guard lock(mutex_);
        return seen_;
    }

    int Requests() const {
        int count = 0;
        for (const Seen& seen : Exchanges()) count += seen.Requests.size();
        return count;
    }

    int Port() const { return server_.Port(); }

    // For a long run, which would otherwise keep every exchange.
    void ForgetExchanges() {
        const std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    static std::string ReadFrame(TcpServer::Connection& connection) {
        std::string frame = connection.Read(3);
        if (frame.size() < 3) return frame;
        const size_t length = static_cast<unsigned char>(frame[1]) | static_cast<unsigned char>(frame[2]) << 8;
        return frame + connection.Read(length + 2);
    }

    void Serve(TcpServer::Connection& connection) {
        Script script;
        {
            const std::lock_guard lock(mutex_);
            if (scripts_.empty()) {
                ADD_FAILURE() << "An unexpected connection";
                return connection.Ignore();
            }
            script = std::move(scripts_.front());
            scripts_.pop_front();
        }
        Seen seen;
        {
            const std::lock_guard lock(mutex_);
            ++serving_;
        }
        const auto record = [&] {
            const std::lock_guard lock(mutex_);
            seen_.push_back(seen);
            --serving_;
        };
        if (!script.Invites) {
            seen.Tail = connection.Read(65536);
            return record();
        }
        connection.Write("\x05");
        for (const char reply : script.RequestReplies) {
            seen.Requests.push_back(ReadFrame(connection));
            connection.Write(std::string(1, reply));
        }
        if (script.Meanwhile) script.Meanwhile();
        for (const std::string& answer : script.Answers) {
            Sleep(script.PauseMs);
            // In two pieces, as TCP may hand it over.
            connection.Write(answer.substr(0, 2));
            Sleep(kPieceGapMs);
            connection.Write(answer.substr(2));
            if (script.Aborts && &answer == &script.Answers.back()) {
                connection.Abort();
                return record();
            }
            if (!script.Hangs) seen.Replies += connection.Read(1);
        }
        if (script.Hangs) connection.EndWriting();
        seen.Tail = connection.Read(65536);
        record();
    }

    // Not a std::mutex, whose event, made when two threads first contend, a benchmark would count against the driver.
    mutable TCriticalSection mutex_;
    std::deque<Script> scripts_;
    std::vector<Seen> seen_;
    int serving_ = 0;
    TcpServer server_{[this](TcpServer::Connection& connection) { Serve(connection); }};
};
