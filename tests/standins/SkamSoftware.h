// The bank's SoftCase SKAM software, "SoftCaseExe.KKM": a request, answers of "not yet" and "ready", and the fields of
// the answer by their ISO 8583 numbers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/standins/Automation.h"

class SkamSoftware {
public:
    // Registered at once; the creation fails while Absent.
    SkamSoftware();

    bool Absent = false;
    // What Init gives; while InitThrows it fails as a call.
    TVariant InitResult = 0;
    bool InitThrows = false;
    int StartResult = 0;
    // What each call of WaitResponse gives in turn; the last one stays.
    std::vector<int> Polls = {7, 0};
    std::map<int, std::string> Fields = Approval();
    static std::map<int, std::string> Approval();

    // Requests started, of all operations.
    int Requests = 0;
    int PollsMade = 0;
    Automation Server;
};
