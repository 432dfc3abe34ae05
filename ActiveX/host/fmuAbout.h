// The About box: the driver's name, its version and its host's, and how to reach the maker.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ActiveX/exchange/untOleObject.h"
#include "common/ui/Font.h"

void ShowDriverAbout(const TOleObject& driver, const TFont& font);
// Empty lines are left out.
void ShowAboutBox(const std::string& title, const std::optional<TFont>& font, const std::vector<std::string>& lines);

std::string AboutTitle();
// Empty for a program of another maker.
std::string HostVersionLine(HMODULE host = GetModuleHandleA(nullptr));
std::string DriverVersionLine(const TOleObject& driver);
