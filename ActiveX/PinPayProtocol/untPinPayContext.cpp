#include "ActiveX/PinPayProtocol/untPinPayContext.h"

#include "common/rtl/DateTime.h"
#include "common/ui/KmxMessageBox.h"

TSlip TPinPayContext::NewSlip() const {
    TSlip slip;
    slip.SetCharLineLength(Methods.Slip.CharLineLength());
    return slip;
}

void TPinPayContext::RequestPrintSlip(const TSlip& slip) const {
    Methods.Slip.Clear();
    Methods.Slip.AddHeader();
    Methods.Slip.Append(slip);
    Methods.Slip.AddFooter();
    Host.PrintSlip(slip.Text());
}

void TPinPayContext::SetServerTime(DATE time) const {
    SYSTEMTIME parts;
    if (!VariantTimeToSystemTime(time, &parts)) throw EConvertError("Недопустимое время сервера");
    const TDateTime moment{parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond};
    Methods.TransDate = DateToStr(moment);
    Methods.TransTime = TimeToStr(moment);
}

bool Confirm(std::string_view question) {
    return ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowError(std::string_view message) {
    ShowMessageBox(message, MB_ICONERROR);
}
