// Our AuthLibIso.dll in a device's folder: a test writes its Exchanges and reads its Calls.
#pragma once

#include <ostream>
#include <string>

#include "tests/standins/authlib/AuthLibScript.h"

class AuthLibLibrary : public AuthLibScript {
public:
    // Incomplete lacks GetExtCodeAuthLibIso.
    enum Variant { Full, Incomplete };

    // The folder stays empty until Install.
    explicit AuthLibLibrary(const std::string& folder);
    AuthLibLibrary(const AuthLibLibrary&) = delete;
    ~AuthLibLibrary();

    void Install(Variant variant = Full) const;
    bool Loaded() const;
    // The requests that were sent.
    std::vector<AuthLibMessage> Requests() const;
    int Count(const std::string& name) const;

private:
    std::string path_;
};

void PrintTo(const AuthLibCall& call, std::ostream* stream);
