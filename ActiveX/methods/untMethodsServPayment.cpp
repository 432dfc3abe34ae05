#include "ActiveX/methods/untMethodsServPayment.h"

#include "common/rtl/ScopeExit.h"

void TMethodsServPayment::BeginReport() {
    CheckState(TReportState::Closed);
    Slip.Clear();
    ReportState = TReportState::Open;
}

void TMethodsServPayment::AddToReport() {
    CheckState(TReportState::Open);
}

void TMethodsServPayment::EndReport() {
    CheckState(TReportState::Open);
    const ScopeExit close([this] { ReportState = TReportState::Closed; });
    if (ReportType == TReportType::System) EndOfShift();
}
