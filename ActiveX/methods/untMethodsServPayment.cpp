#include "ActiveX/methods/untMethodsServPayment.h"

#include "ActiveX/operators/fmuOperators.h"
#include "common/rtl/ScopeExit.h"

void TMethodsServPayment::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {TOperationType::ServicePayment});
}

void TMethodsServPayment::ShowPropertiesOperators() {
    ShowOperatorsDialog(dynamic_cast<TOperatorsProperties&>(*Properties), ProtocolEntry->ProtocolID);
}

void TMethodsServPayment::BeginPreparation() {
    TMethods::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    if (OperationType != TOperationType::ServicePayment) throw EErrorDrvProperty(kResultBadOperationType);
    Slip.Clear();
}

void TMethodsServPayment::EndPreparation(const TOperatorProperties& chosen) {
    payment_.Choose(chosen);
    ServiceOperator = chosen.FullName;
    Mask = chosen.Mask;
    SumWareCode = chosen.SumWareCode;
    CommissionWareCode = chosen.CommissionWareCode;
    NeedReaderEntryDataTracks = NeedKeyboardEntryDataTracks = NeedReferenceNumber = NeedBarcode = false;
    NeedAccount = true;
    // So that the frame looks for no card in the tracks.
    AuthorizationType = TAuthorizationType::KeyboardSignature;
    TransType = TTransType::ServicePayment;
    AuthState = TAuthState::Prepared;
}

void TMethodsServPayment::ApplyCommission(bool roundIncluded) {
    if (IsCheckStage()) CheckSumHook();
    const TCharge& charge = payment_.Charge(IsCheckStage(), GetSum(), roundIncluded);
    Sum = charge.Sum;
    Commission = charge.Commission;
}

void TMethodsServPayment::ClearCardFields() {
    for (std::string* field : {&CardType, &MessageType, &MerchNumber, &MerchCategoryCode, &MerchEngName})
        field->clear();
    MsgNumber = TransID = 0;
    Bonus = Discount = 0;
}

void TMethodsServPayment::EndStage() {
    if (IsCheckStage()) {
        AuthState = TAuthState::Checked;
    } else {
        ClearAuthState();
    }
}

void TMethodsServPayment::WaitForClient(const TFolderConversation& client, int takeTimeoutMs) const {
    const bool check = IsCheckStage();
    client.WaitUntilTaken({
        .Message = check ? "Запрашивается разрешение платежа. Посылка запроса. Подождите..."
                         : "Производится начисление платежа. Посылка запроса. Подождите...",
        .Timeout = takeTimeoutMs / 100,
        .IntervalMs = 100,
    });
    client.WaitForAnswer({
        .Message = check ? "Запрашивается разрешение платежа. Ожидание ответа. Подождите..."
                         : "Производится начисление платежа. Ожидание ответа. Подождите...",
        .Timeout = ResponseTimeout,
    });
}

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
