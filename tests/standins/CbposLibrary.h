// Our cbposlib1.dll in a device's folder: a test writes its script and reads its calls and documents.
#pragma once

#include <string>

#include "tests/standins/cbposlib/CbposScript.h"

class CbposLibrary : public CbposScript {
public:
    // Incomplete lacks getResponseStateCode, which the driver never calls.
    enum Variant { Whole, Incomplete };

    // The folder stays empty until Install.
    explicit CbposLibrary(const std::string& folder);
    CbposLibrary(const CbposLibrary&) = delete;
    ~CbposLibrary();

    void Install(Variant variant = Whole) const;
    void Remove() const;
    bool Loaded() const;

private:
    std::string path_;
};
