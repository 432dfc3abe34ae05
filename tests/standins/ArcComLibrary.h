// Our ArcCom.dll in a device's folder: a test writes its script and reads the Records.
#pragma once

#include <string>

#include "tests/standins/arccom/ArcComScript.h"

class ArcComLibrary : public ArcComScript {
public:
    explicit ArcComLibrary(const std::string& folder);
    ArcComLibrary(const ArcComLibrary&) = delete;
    ~ArcComLibrary();

    void Install() const;
    bool Loaded() const;

private:
    std::string path_;
};

// A zero-filled record with these texts at their offsets, and the operation's code at 8.
std::string ArcComRecord(int operation, const std::map<size_t, std::string>& fields = {});
