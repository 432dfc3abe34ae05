// What a driver error puts before the operator. untErrorPrompts.cpp shows it in the driver's message boxes.
#pragma once

#include <string_view>

// A question with Yes and No; true for Yes.
bool AskOperator(std::string_view question);
void ShowErrorToOperator(std::string_view text);
