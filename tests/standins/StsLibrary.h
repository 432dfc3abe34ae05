// Our dwin_uc.dll in a device's folder: a test writes its answers and reads its Calls.
#pragma once

#include <ostream>
#include <string>

#include "tests/standins/sts/StsScript.h"

class StsLibrary : public StsScript {
public:
    explicit StsLibrary(const std::string& folder);
    StsLibrary(const StsLibrary&) = delete;
    ~StsLibrary();

    void Install() const;
    bool Loaded() const;

private:
    std::string path_;
};

void PrintTo(const StsCall& call, std::ostream* stream);
