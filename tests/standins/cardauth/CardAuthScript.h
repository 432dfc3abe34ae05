// What our cardauth.dll answers, and what it has been asked. It takes this from the program that loaded it, through
// the export CurrentCardAuthScript; in a program without one it approves everything and records nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct CardAuthScript {
    // What CARD_GETPARM gives, beside RESULT and PRINTLINE; a missing name fails with 1. CARD_SETPARM writes here too.
    std::map<std::string, std::string> Params = {
        {"MESSAGE", "ОДОБРЕНО"}, {"TRANNO", "42"}, {"TRANDATA", "REF-42"}, {"AuthCode", "A1B2C3"}};
    // The slip lines of each pass of an operation command; every pass but the last is "INCOMPLETE".
    std::vector<std::vector<std::string>> Passes = {{"BANK SPB", "ОДОБРЕНО"}};
    // The last pass's RESULT, and what the operation command returns (not 0: no RESULT at all).
    std::string Outcome = "OK";
    int Returns = 0;
    std::string Startup = "OK";
    // The print stream answers 7 where it would give this line of a pass.
    std::optional<size_t> PrintFailsAt;
    // RESULT is missing after an operation command, or fills the whole buffer with this byte.
    bool NoResult = false;
    std::optional<char> ResultFilling;

    // "name=value" for each CARD_SETPARM, and each command but the print stream's.
    std::vector<std::string> Calls;
};
