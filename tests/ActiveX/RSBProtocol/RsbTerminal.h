// The bank's terminal software on the loopback interface and on a serial line. For each request it plays one scripted
// turn: its control bytes, then answers, each followed by the driver's ACK or NAK.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "tests/standins/SerialLine.h"
#include "tests/standins/TcpServer.h"
#include "tests/support/Sandbox.h"

namespace rsb {

inline const std::string ACK = "\x06", NAK = "\x15";
inline constexpr size_t kRequestSize = 52;

inline char Xor(const std::string& bytes) {
    char check = 0;
    for (const char byte : bytes) check ^= byte;
    return check;
}

// STX, the length, the bytes from the fourth on, and the check byte.
inline std::string Packet(const std::string& data) {
    const size_t length = data.size() + 3;
    const std::string head{static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    return "\x02" + head + data + Xor(head + data);
}

// An answer with its result at byte 45, and fields after it.
inline std::string Answer(int result, const std::string& fields = {}) {
    return Packet(std::string(41, '\0') + static_cast<char>(result) + fields);
}

inline std::string ResponseCode(int code) {
    return std::string("\x1F\x3E\x02", 3) + static_cast<char>(code & 0xFF) + static_cast<char>(code >> 8);
}

inline std::string AuthCode(const std::string& code) {
    return "\x89" + std::string(1, static_cast<char>(code.size())) + code;
}

struct Turn {
    // What follows the request. A NAK first lets the driver send it once more.
    std::string Acks = ACK;
    std::vector<std::string> Answers;
    // The line ends as soon as the answers are written.
    bool Close = false;
    // The connection is cut off as soon as the answers are written, so that the driver's ACK or NAK cannot go out.
    bool Abort = false;
    // How long the terminal takes over the card before it answers.
    DWORD AnswerAfterMs = 0;
};

class Terminal {
public:
    void Script(Turn turn) {
        const std::lock_guard lock(mutex_);
        turns_.push_back(std::move(turn));
    }
    // The turn scripted last answers only after this long.
    void AnswerLastAfter(DWORD milliseconds) {
        const std::lock_guard lock(mutex_);
        turns_.back().AnswerAfterMs = milliseconds;
    }

    std::vector<std::string> Requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }
    // What the driver said to each answer.
    std::string Controls() const {
        const std::lock_guard lock(mutex_);
        return controls_;
    }

protected:
    // One request and its turn; false at the end of the line.
    bool Serve(TcpServer::Connection& line) {
        const std::string request = line.Read(kRequestSize);
        if (request.size() != kRequestSize) return false;
        Turn turn;
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(request);
            if (turns_.empty()) return true;
            turn = turns_.front();
            turns_.pop_front();
        }
        for (size_t i = 0; i < turn.Acks.size(); ++i) {
            line.Write(turn.Acks.substr(i, 1));
            if (i == 0 && turn.Acks[0] == NAK[0]) Record(line.Read(kRequestSize));
        }
        Sleep(turn.AnswerAfterMs);
        for (const std::string& answer : turn.Answers) {
            line.Write(answer);
            if (turn.Abort) line.Abort();
            if (turn.Close || turn.Abort) return false;
            const std::string control = line.Read(1);
            {
                const std::lock_guard lock(mutex_);
                controls_ += control;
            }
            if (control != NAK) break;
        }
        return !turn.Close && !turn.Abort;
    }

private:
    void Record(const std::string& request) {
        const std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }

    mutable std::mutex mutex_;
    std::deque<Turn> turns_;
    std::vector<std::string> requests_;
    std::string controls_;
};

// One connection for each exchange.
class TcpTerminal : public Terminal {
public:
    int Port() const { return server_.Port(); }

private:
    TcpServer server_{[this](TcpServer::Connection& line) {
        if (Serve(line)) line.Ignore();
    }};
};

// One line for all.
class SerialTerminal : public Terminal {
public:
    int Port() const { return line_.Number(); }

private:
    SerialLine line_{[this](TcpServer::Connection& line) {
        while (Serve(line)) {
        }
    }};
};

}  // namespace rsb
