// What our ucs_ms.dll answers, and what it has been asked. It takes this from the program that loaded it, through
// the export CurrentUcsScript; in a program without one it answers nothing and ends each exchange with result 9.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

// The answer to one request: its packets, each its class, code and data (the stand-in adds the TID and the length;
// an empty text leaves the buffer all NUL), and the result that comes with the last one.
struct UcsReply {
    std::vector<std::string> Packets;
    int Result = 9;
};

struct UcsScript {
    // By the request's class and code, such as "10"; played in turn, the last one serving all that follow.
    std::map<std::string, std::vector<UcsReply>> Replies;
    bool CreateFails = false;
    // How long each call takes, as with a terminal that waits for the customer.
    unsigned CallMs = 0;
    // True for the length of each call. The library may be called on another thread than the test's, whose timers
    // read this meanwhile: they must leave the rest alone until the call is over.
    std::atomic<bool> Calling = false;

    std::vector<std::string> Requests;  // As they came, up to their NUL.
    std::vector<std::string> Creates;   // The configuration paths.
    int Destroys = 0;
    int CallsWithoutObject = 0;
    std::map<std::string, size_t> Played;
};
