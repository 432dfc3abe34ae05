// Versions of modules and facts about the machine, for the log's header and the About box.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

// "1.0.0.0"; empty for a module without a version resource.
std::string GetModuleFileVersion(HMODULE module);
// A string of the version resource, such as "CompanyName", in its first language; empty when missing.
std::string GetModuleVersionValue(HMODULE module, std::string_view key);
std::array<int, 4> ParseVersion(std::string_view text);

std::string GetOSVersionText();
bool IsWindowsNT();
std::string GetMemoryText();
// Empty when the registry does not tell.
std::string GetCPUText();

double HighResolutionMs();
