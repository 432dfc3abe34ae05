// Asking the operator for one line of text or one character. Both give nothing when cancelled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/ui/Window.h"

// `hook` sees the messages of the edit.
std::optional<std::string> InputString(std::string value, std::string_view prompt, TWindowProcHook hook = {});
std::optional<char> SelectSymbol();
