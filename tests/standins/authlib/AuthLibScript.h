// What our AuthLibIso.dll answers, and what it has been asked. It takes this from the program that loaded it, through
// the export CurrentAuthLibScript; in a program without one it approves everything and records nothing.
#pragma once

#include <climits>
#include <map>
#include <string>
#include <vector>

// Message entries by their index: 0 the message type, n - 1 the field n.
using AuthLibMessage = std::map<int, std::string>;

// How one request is answered.
struct AuthLibExchange {
    int InitResult = 0;
    int SendResult = 0;
    // How often WaitResponseIso says "not yet" before it answers; INT_MAX for never.
    int NotYet = 1;
    int WaitResult = 0;
    bool NullAnswer = false;
    AuthLibMessage Answer = {{1, "427638******5678"}, {11, "240305141516"}, {36, "RRN000000777"},
                             {37, "AB1234"},          {38, "000"},          {43, "ОДОБРЕНО"}};
};

struct AuthLibCall {
    std::string Export;
    std::string Configuration;  // For InitAuthLibIso.
    std::string Folder;         // The current one at the call.
    AuthLibMessage Request;     // For SendReqIso: its entries that are not null.

    bool operator==(const AuthLibCall&) const = default;
};

struct AuthLibScript {
    // One for each request, in turn; the last one serves all that follow.
    std::vector<AuthLibExchange> Exchanges{AuthLibExchange{}};
    std::vector<AuthLibCall> Calls;
    size_t Sent = 0;
    int Waits = 0;
};
