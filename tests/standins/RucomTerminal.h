// The Rucom terminal software: "RuCom.Control" and "RuCom.Operation", whose operation is a set of numbered fields.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/standins/Automation.h"

class RucomTerminal {
public:
    // The answer's fields by tag, as the terminal's texts.
    using Fields = std::map<int, std::string>;

    // An approval of whatever was asked, by the test card with its middle digits hidden.
    static Fields Approval();

    // Registers both objects; until then they cannot be created.
    void Install();

    // The answer of each run in turn; the last one stays. An amount that the answer lacks is the one asked for.
    std::vector<Fields> Script = {Approval()};
    // Runs before each run answers; what it throws is the object's own failure.
    std::function<void()> OnRun;
    int PinPadState = 1;
    std::string Journal;

    // What the driver set for the last operation.
    Fields Sent;
    // Of all operations.
    int Runs = 0;
    Automation Server;

private:
    AutomationObject NewControl() const;
    AutomationObject NewOperation();
    const Fields& Current() const;

    bool installed_ = false;
    // Since the operation was cleared.
    int runsNow_ = 0;
};
