// Our KKM.dll in a device's folder: a test writes its script and reads its Calls.
#pragma once

#include <string>

#include "tests/standins/kkm/KkmScript.h"

class KkmLibrary : public KkmScript {
public:
    explicit KkmLibrary(const std::string& folder);
    KkmLibrary(const KkmLibrary&) = delete;
    ~KkmLibrary();

    void Install() const;
    bool Loaded() const;
    int Payments() const;

private:
    std::string path_;
};
