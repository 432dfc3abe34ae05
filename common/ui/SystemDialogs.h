// Windows' own choosers, shown with the thread's other windows disabled. Each gives nothing when cancelled.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <optional>
#include <string>

#include "common/ui/Font.h"

// Starts at `folder`. The result ends with a backslash, unless a computer was asked for.
std::optional<std::string> BrowseForFolder(const std::string& caption, const std::string& folder,
                                           int rootFolder = CSIDL_DESKTOP, unsigned flags = BIF_RETURNONLYFSDIRS);
std::optional<std::string> BrowseForFile();
std::optional<TFont> BrowseForFont(const TFont& font);
