// Our ucs_ms.dll in a device's folder, with the configuration file that it needs: a test writes its Replies and reads
// its Requests.
#pragma once

#include <string>

#include "tests/standins/ucs/UcsScript.h"

class UcsLibrary : public UcsScript {
public:
    // Nothing is put into the folder until Install.
    explicit UcsLibrary(const std::string& folder);
    UcsLibrary(const UcsLibrary&) = delete;
    ~UcsLibrary();

    // The library, and the configuration where the default setting looks for it: beside the folder.
    void Install() const;
    void RemoveLibrary() const;
    bool Loaded() const;
    std::string ConfigurationPath() const;

private:
    std::string folder_;
};

// The data of an authorisation packet 6-0, with the given answer code, card details and message.
std::string UcsAuthorisation(const std::string& responseCode = "00",
                             const std::string& cardDetails = "427638******5678=2708",
                             const std::string& message = "ОДОБРЕНО");
