// A PIN pad on a COM port of its own, as a list of the bytes that it must hear and of what it says to each.
// The test fails unless, by the pad's end, it has heard exactly those bytes.
#pragma once

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "tests/standins/SerialLine.h"

class ScriptedPad {
public:
    struct Turn {
        std::string Hears;
        std::string Says;
    };
    using Script = std::vector<Turn>;

    explicit ScriptedPad(Script script);
    ~ScriptedPad();

    int Port() const { return line_.Number(); }
    // Whether that many turns are over.
    bool Reached(size_t turns) const { return turns_ >= turns; }
    // Unasked, as when a card is swiped.
    void Say(std::string_view bytes) { connection_.get()->Write(bytes); }

private:
    void Run(SerialLine::Connection& line);

    const Script script_;
    std::string heard_;
    std::atomic<size_t> turns_ = 0;
    std::promise<SerialLine::Connection*> connected_;
    std::shared_future<SerialLine::Connection*> connection_ = connected_.get_future();
    SerialLine line_;
};

// The VeriFone 1000's side of the line.
namespace verifone {

inline const std::string EOT = "\x04", ACK = "\x06", NAK = "\x15", FS = "\x1C";

std::string DataFrame(const std::string& data);
std::string ControlFrame(const std::string& data);
// The two turns in which the driver opens the pad, and then `rest`.
ScriptedPad::Script Opened(char masterKey, const std::string& idleMessage, const ScriptedPad::Script& rest = {});

}  // namespace verifone
