#include "ActiveX/EPORTProtocol/untEPORTMethods.h"

#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxWaitForm.h"

void TEPORTMethods::SetAccount(const std::string& account) {
    if (account.empty()) throw EErrorDrv(kResultBadAccount, {.Description = "Пустое значение в поле Account"});
    TMethodsServPayment::SetAccount(account);
}

void TEPORTMethods::ApplySettings() {
    TMethodsServPayment::ApplySettings();
    transNum_.emplace(GetSettingsKey(), "TransNum", 1, 2147483647);
}

void TEPORTMethods::PrepareOnLineAuthorization() {
    BeginPreparation();
    transNum_->Next();
    EndPreparation(settings_.SelectOperator());
}

std::string TEPORTMethods::MakeRequestId() const {
    return FormatDateTime("ssnnhhddmmyyyy", Now()) + std::to_string(transNum_->Value());
}

void TEPORTMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] { ClearAuthState(); });
    if (Sum == 0) throw EErrorDrvProperty(kResultBadSum);
    ApplyCommission(true);
    ReferenceNumber = AuthCode = MakeRequestId();
    const TExchParams params{.URLS = settings_.URLS,
                             .TimeoutMs = static_cast<std::uint32_t>(ResponseTimeout) * 1000,
                             .StatusTimeout = settings_.StatusTimeout,
                             .UseProxyServer = settings_.UseProxyServer,
                             .ProxyServer = settings_.ProxyServer,
                             .Account = Account,
                             .MerchNumber = settings_.MerchNumber,
                             .AgentCardNumber = settings_.AgentCardNumber,
                             .PinCode = settings_.PinCode,
                             .Id = ReferenceNumber,
                             .CheckId = transNum_->Value(),
                             .Product = ChosenOperator().Code,
                             .Value = FormatFloatDot(Sum, 2),
                             .OperatorName = ChosenOperator().Name};
    const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    wait->SetText("Производится авторизация. Подождите...");
    FailingAsLinkError([&] { exchange_.Pay(params); });
}

void TEPORTMethods::CreateSlip(int resultCode) {
    if (resultCode != kResultOk) return;
    AddServicePaymentSlip(
        Slip, {.TerminalNumber = GetTerminalNumberText(0),
               .TransactionNumber = transNum_->Value(),
               .Date = TransDate,
               .Time = TransTime,
               .OperatorName = ChosenOperator().FullName,
               .AccountLabel = "Номер счета",
               .Account = Account,
               .Sum = Sum,
               .Commission = Commission,
               .Closing = [this](TSlip& slip) { slip.AddTwoColumnsWrap("Код авториз.", ReferenceNumber); }});
}
