// What our dwin_uc.dll answers, and what it has been asked. It takes this from the program that loaded it, through
// the export CurrentStsScript; in a program without one it approves everything and records nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct StsCall {
    std::string Export;
    // Texts as they came, "(nil)" for a null address; integers in decimal.
    std::vector<std::string> Arguments;

    bool operator==(const StsCall&) const = default;
};

struct StsScript {
    // Its address is what the export returns; nothing is a null address.
    std::optional<std::string> Answer =
        "0;\x8E\x84\x8E\x81\x90\x85\x8D\x8E;A1;20091231;235907;T-77;M-5;VISA;427600******1234;;;;X;Y;Z";
    std::optional<std::string> JournalAnswer = "0;Sent";
    std::vector<StsCall> Calls;
};
