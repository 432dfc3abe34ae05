#include "ActiveX/APProtocol/untAPMethods.h"

#include "ActiveX/APProtocol/untAPErrorConsts.h"
#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxWaitForm.h"

void TAPMethods::ApplySettings() {
    TMethodsServPayment::ApplySettings();
    agentTransId_.emplace(GetSettingsKey(), "AgentTransID", 1, 2147483647);
}

void TAPMethods::PrepareOnLineAuthorization() {
    BeginPreparation();
    if (settings_.Operators.empty()) throw EErrorDrv(kResultBadSettings, {.Extra = " Список операторов пуст!"});
    if (settings_.URL.empty()) throw EErrorDrv(kResultBadSettings, {.Extra = " Не задан IP-адрес сервера!"});
    agentTransId_->Next();
    EndPreparation(settings_.SelectOperator());
}

TAPRequest TAPMethods::Request() const {
    return {.IP = settings_.URL,
            .TimeoutMs = static_cast<std::uint32_t>(ResponseTimeout) * 1000,
            .ServiceID = ChosenOperator().Code,
            .Number = Account};
}

void TAPMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] { ClearAuthState(); });
    Slip.Clear();
    if (ChosenOperator().Check) CheckNumber();
    MakePayment();
}

void TAPMethods::CheckNumber() {
    std::string code;
    {
        const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
        wait->SetMessage("Производится проверка номера. Подождите...");
        code = FailingAsLinkError([&] { return dataXchg_.Check(Request()); });
    }
    if (code != "Success") RaiseProtocolError(kAPCheckErrors, code);
}

void TAPMethods::MakePayment() {
    const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    wait->SetMessage("Производится начисление платежа. Ожидание ответа. Подождите...");
    ApplyCommission();
    StampTransaction();
    const int counter = agentTransId_->Value();
    const std::int64_t tranId = DosTimeTransactionNumber(Now(), counter);
    // Only this payment's answers may name its id.
    ReferenceNumber.clear();
    const std::optional<std::string> code =
        FailingAsLinkError([&] { return dataXchg_.AgentPay(Request(), Sum, counter, ReferenceNumber); });
    AuthCode = std::to_string(tranId);
    status_ = code.value_or("");
    ClearCardFields();
    NeedAccount = false;
    if (!code) throw EErrorDrv(kResultTimeoutAfterRequest);
    if (*code != "PaymentSucceeded") RaiseProtocolError(kAPPaymentErrors, *code);
}

void TAPMethods::CreateSlip(int resultCode) {
    if (resultCode != kResultOk) return;
    const std::string_view outcome = ProtocolErrorDescription(kAPPaymentErrors, status_);
    AddServicePaymentSlip(Slip, {.TerminalNumber = GetTerminalNumberText(0),
                                 .TransactionNumber = agentTransId_->Value(),
                                 .OperationId = ReferenceNumber,
                                 .Date = TransDate,
                                 .Time = TransTime,
                                 .OperatorName = ChosenOperator().FullName,
                                 .AccountLabel = "Номер телефона",
                                 .Account = Account,
                                 .Sum = Sum,
                                 .Commission = Commission,
                                 .Closing = [outcome](TSlip& slip) { slip.AddWrappedCentered(std::string(outcome)); }});
}
