// What a request record and its answer both carry that tells one operation from the next: its type, its amount, a
// number that each request advances. A client that answers late puts an earlier operation's answer where the next one
// looks, and only these fields can show it.
#pragma once

#include <string>
#include <vector>

struct TIdentityField {
    // For the log.
    std::string Name;
    // Empty where the record leaves it blank, or has no such field.
    std::string Value;
    // Compared as a number: its leading zeros and blanks tell nothing.
    bool Number = false;
    // The client always fills it in its answer: an answer without it is not this request's.
    bool Required = false;
};

using TIdentity = std::vector<TIdentityField>;
