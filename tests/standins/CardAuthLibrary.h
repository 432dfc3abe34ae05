// Our cardauth.dll in a device's folder: a test writes its script and reads its Calls.
#pragma once

#include <string>

#include "tests/standins/cardauth/CardAuthScript.h"

class CardAuthLibrary : public CardAuthScript {
public:
    explicit CardAuthLibrary(const std::string& folder);
    CardAuthLibrary(const CardAuthLibrary&) = delete;
    ~CardAuthLibrary();

    void Install() const;
    bool Loaded() const;
    // How many operation commands it has run.
    int Operations() const;

private:
    std::string path_;
};
