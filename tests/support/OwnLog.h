// The log of the product code that is linked into a test program. (The built library keeps its own: see Driver.)
#pragma once

#include <string>

// Sends that log to a file in the test's folder while it lives.
class OwnLog {
public:
    OwnLog();
    ~OwnLog();

    std::string Text() const;
};
