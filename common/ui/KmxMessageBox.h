// The driver's own message box: in the dialog font, with Russian buttons whatever the language of Windows, and able
// to close itself. Flags and results are those of Windows' MessageBox.
#pragma once

#include <windows.h>

#include <string_view>

// When `autoCloseMs` is not 0, the first button is pressed after that time.
int ShowMessageBox(std::string_view text, unsigned flags, int autoCloseMs = 0);
// A `timeoutResult` other than 0 is returned instead of the first button's.
int ShowMessageBoxEx(std::string_view text, unsigned flags, int autoCloseMs, int timeoutResult);
int ShowMessageBoxCaption(std::string_view text, std::string_view caption, unsigned flags);
void ShowMessageOk(std::string_view text);
