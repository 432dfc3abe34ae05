// Our emvgatessl.dll in a device's folder: a test writes its Answers and reads its Calls.
#pragma once

#include <ostream>
#include <string>

#include "tests/standins/emvgate/EmvGateScript.h"

class EmvGateLibrary : public EmvGateScript {
public:
    // The folder stays empty until Install.
    explicit EmvGateLibrary(const std::string& folder);
    EmvGateLibrary(const EmvGateLibrary&) = delete;
    ~EmvGateLibrary();

    void Install() const;
    bool Loaded() const;
    // The requests that it was given, each after the kind of request and a colon.
    std::vector<std::string> Requests() const;

private:
    std::string path_;
};

void PrintTo(const EmvGateCall& call, std::ostream* stream);
