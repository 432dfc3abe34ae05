// What an answer of the e-port service says: its HTTP status, and its lines "code=" and "cmsg=".
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TEPORTAnswer {
    // The status line after its version, such as "200 OK".
    std::string Status;
    std::string CodeText;
    // Nothing when CodeText is no number.
    std::optional<int> Code;
    std::string Message;
};

// `headers` begin with the status line. Fails for nothing: the caller judges.
TEPORTAnswer ParseEPORTAnswer(std::string_view headers, std::string_view body);
