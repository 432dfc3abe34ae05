// What our emvgatessl.dll answers, and what it has been asked. It takes this from the program that loaded it, through
// the export CurrentEmvGateScript; in a program without one it approves everything and records nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A missing text is a null pointer.
struct EmvGateAnswer {
    bool InitFails = false;
    std::optional<std::string> Answer = "000 ОДОБРЕНО'";
    std::optional<std::string> Result =
        "T0000001,0210,x,000123\r\n427600******1234,6,7,8,9,0503,1415,12,13,14,000,16,AB12CD,RRN777";
    std::optional<std::string> Receipt = "ГАЗПРОМБАНК\nОДОБРЕНО";
    int LastError = 0;
    std::optional<std::string> ErrorDescription = "ОПИСАНИЕ";
};

struct EmvGateCall {
    std::string Export;
    std::string Text;      // The request or the configuration path.
    std::string Instance;  // As the library handed it out: "gate", "one" for the number 1, or "other".

    bool operator==(const EmvGateCall&) const = default;
};

struct EmvGateScript {
    // One for each request, in turn; the last one serves all that follow.
    std::vector<EmvGateAnswer> Answers{EmvGateAnswer{}};
    std::vector<EmvGateCall> Calls;
    size_t Played = 0;
};
