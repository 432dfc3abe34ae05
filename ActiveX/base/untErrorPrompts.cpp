#include "ActiveX/base/untErrorPrompts.h"

#include "common/ui/KmxMessageBox.h"

bool AskOperator(std::string_view question) {
    return ShowMessageBox(question, MB_YESNO | MB_ICONHAND) == IDYES;
}

void ShowErrorToOperator(std::string_view text) {
    ShowMessageBox(text, MB_ICONHAND);
}
