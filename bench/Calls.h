// What a host does with the driver, as data, so that the same calls can be made on the driver and on the floor.
#pragma once

#include <string>
#include <vector>

#include "tests/support/Driver.h"

struct Call {
    std::string Member;
    WORD Kind;
    TVariant Value;
};

inline Call Get(std::string property) {
    return {std::move(property), DISPATCH_PROPERTYGET};
}

inline Call Put(std::string property, TVariant value) {
    return {std::move(property), DISPATCH_PROPERTYPUT, std::move(value)};
}

inline Call Method(std::string name) {
    return {std::move(name), DISPATCH_METHOD};
}

// Calls whose names are looked up beforehand, so that making them costs the host next to nothing.
class BoundCalls {
public:
    BoundCalls(IDispatch* object, std::vector<Call> calls);

    // Throws when a call fails or a method returns a code other than 0.
    void operator()();

private:
    IDispatch* object_;
    std::vector<Call> calls_;
    std::vector<DISPID> ids_;
};

inline constexpr int kSberbank = 3;

// Puts the stand-in that approves at once into PathAC. The handle keeps it loaded, since its own runtime leaks at
// each unload.
TLibraryHandle InstallSberbank();
// Makes one sale, and returns the calls of a sale with its slip read back line by line.
std::vector<Call> SberbankSale(Driver& driver);
