// Base64, always on one line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::string Base64Encode(std::string_view data);
// Nothing for a text that is not Base64.
std::optional<std::string> Base64Decode(std::string_view text);
