// Secrets in the registry: "dpapi:" and the Base64 of what only the current user can decrypt.
#pragma once

#include <optional>
#include <string>

std::string ProtectText(std::string secret);
// A text without the prefix was stored plain and comes back as it is; one that does not decrypt gives nothing.
std::optional<std::string> UnprotectText(const std::string& stored);
