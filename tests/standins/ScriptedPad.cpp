/*
 * Plays the pad's turns on the serial line's own thread, gathers what it hears, and compares the
 * whole with the script when the pad is destroyed. The frame functions build the bytes for such
 * scripts.
 */
#include "tests/standins/ScriptedPad.h"

#include <gtest/gtest.h>

ScriptedPad::ScriptedPad(Script script) : script_(std::move(script)), line_([this](auto& line) { Run(line); }) {}

ScriptedPad::~ScriptedPad() {
    // Unplugging waits for Run to end, so heard_ is complete and no longer written by the other
    // thread.
    line_.Unplug();
    std::string expected;
    for (const Turn& turn : script_) expected += turn.Hears;
    EXPECT_EQ(heard_, expected);
}

void ScriptedPad::Run(SerialLine::Connection& line) {
    connected_.set_value(&line);
    for (const Turn& turn : script_) {
        const std::string bytes = line.Read(turn.Hears.size());
        heard_ += bytes;
        if (bytes != turn.Hears) break;
        line.Write(turn.Says);
        ++turns_;
    }
    // Also reached after a wrong byte: what follows the turns is gathered too, so that extra bytes
    // fail the comparison.
    for (std::string more; !(more = line.ReadSome()).empty();) heard_ += more;
}

namespace verifone {

namespace {

std::string Frame(char opening, const std::string& checked) {
    // The check byte covers the closing byte but not the opening one: DataFrame("Z8") gives 0x5A ^
    // 0x38 ^ 0x03 = 0x61.
    char lrc = 0;
    for (const char byte : checked) lrc ^= byte;
    return opening + checked + lrc;
}

}  // namespace

std::string DataFrame(const std::string& data) {
    return Frame('\x02', data + '\x03');
}

std::string ControlFrame(const std::string& data) {
    return Frame('\x0F', data + '\x0E');
}

ScriptedPad::Script Opened(char masterKey, const std::string& idleMessage, const ScriptedPad::Script& rest) {
    ScriptedPad::Script script{{ControlFrame({'0', '8', masterKey}), ACK}, {DataFrame("Z8" + idleMessage), ACK}};
    script.insert(script.end(), rest.begin(), rest.end());
    return script;
}

}  // namespace verifone
