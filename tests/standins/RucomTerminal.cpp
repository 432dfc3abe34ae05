/*
 * Answers the driver's calls on scripted automation objects whose state lives in the RucomTerminal
 * that made them, so two operation objects would share fields and runs. An operation goes Clear,
 * FieldSet for each field, Run, then FieldGet. Run only counts, and the count since Clear picks
 * the entry of Script that FieldGet reads.
 */
#include "tests/standins/RucomTerminal.h"

#include <algorithm>

RucomTerminal::Fields RucomTerminal::Approval() {
    return {
        {0x8A, "00"},           {0xC1, " CEC4CEC1D0C5CDCE "},  // "ОДОБРЕНО"
        {0x89, "413142324333"},                                // "A1B2C3"
        {0x9F41, "17"},         {0x9A, "240305"},
        {0x9F21, "143007"},     {0x5A, "4276FFFFFFFF5678"},
        {0x9F1C, " T0001 "},    {0x5F24, "2708"},
        {0xC3, "00"},
    };
}

void RucomTerminal::Install() {
    if (installed_) return;
    installed_ = true;
    Server.Register("RuCom.Control", [this] { return NewControl(); });
    Server.Register("RuCom.Operation", [this] { return NewOperation(); });
}

AutomationObject RucomTerminal::NewControl() const {
    return Server.New("Control")
        .Method("CheckPinPad", [this](auto&) { return PinPadState; })
        .Returns("CheckConnection", 0)
        .Returns("ShowConfig")
        .Returns("Disconnect");
}

AutomationObject RucomTerminal::NewOperation() {
    return Server.New("Operation")
        .Property("winHandle")
        .Method("Clear",
                [this](auto&) {
                    Sent.clear();
                    runsNow_ = 0;
                    return TVariant();
                })
        .Method("FieldSet",
                [this](auto& arguments) {
                    Sent[arguments.at(0).AsInteger()] = arguments.at(1).AsString();
                    return TVariant();
                })
        .Method("FieldGet",
                [this](auto& arguments) {
                    const int tag = arguments.at(0).AsInteger();
                    const Fields& answer = Current();
                    if (const auto found = answer.find(tag); found != answer.end()) return TVariant(found->second);
                    // Any other missing tag reads as empty text, not as an error. For 0x9F02 the
                    // lookup itself adds an empty entry to Sent when none was set.
                    return TVariant(tag == 0x9F02 ? Sent[tag] : std::string());
                })
        .Method("Run",
                [this](auto&) {
                    // Both counts go up before OnRun, so a run that throws still uses up its entry
                    // of Script.
                    ++Runs;
                    ++runsNow_;
                    if (OnRun) OnRun();
                    return TVariant();
                })
        .Method("JournalUpload", [this](auto&) { return TVariant(Journal); });
}

const RucomTerminal::Fields& RucomTerminal::Current() const {
    // With two entries, no run or one gives index 0, and two runs or more give index 1. Script
    // must not be empty, as the clamp needs an upper bound of at least 1.
    return Script.at(std::clamp<size_t>(runsNow_, 1, Script.size()) - 1);
}
