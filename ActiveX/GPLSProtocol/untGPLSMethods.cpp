#include "ActiveX/GPLSProtocol/untGPLSMethods.h"

#include "ActiveX/GPLSProtocol/untGPLSErrorConsts.h"
#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxLog.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr char kNoError[] = "0";

bool IsTaken(const std::string& status) {
    return status == "1" || status == "2";
}

}  // namespace

void TGPLSMethods::ApplySettings() {
    ApplyStoredValues();
    try {
        RefreshConfiguration();
    } catch (const std::exception& failure) {
        // The list is asked for again by a preparation that finds it empty.
        LogWriteMode("GPLS: конфигурация не получена: " + std::string(failure.what()));
    }
}

void TGPLSMethods::ApplyStoredValues() {
    TMethodsServPayment::ApplySettings();
    transNum_.emplace(GetSettingsKey(), "TransNum", 1, 2147483647);
    configHash_.emplace(GetSettingsKey(), "ConfigHash");
}

void TGPLSMethods::EndOfShift() {
    // Here a failure of the refresh is the report's.
    if (!SettingsApplied) ApplyStoredValues();
    RefreshConfiguration();
}

TGPLSLogin TGPLSMethods::Login() const {
    return {.URL = settings_.URL,
            .TimeoutMs = static_cast<std::uint32_t>(ResponseTimeout) * 1000,
            .Term = GetTerminalNumberText(0),
            .User = settings_.Login,
            .Password = settings_.Password,
            .Date = Now()};
}

void TGPLSMethods::RefreshConfiguration() {
    const TGPLSAnswer answer = dataXchg_.GetConfiguration(Login(), settings_);
    RaiseProtocolError(kGPLSResults, answer.ErrorId, {.Extra = ' ' + answer.ErrorText});
    // Only a configuration that the server gave without an error is one to follow.
    configHash_->SetValue(answer.Configuration);
}

void TGPLSMethods::PrepareOnLineAuthorization() {
    BeginPreparation();
    transNum_->Next();
    if (settings_.Operators.empty()) FailingAsLinkError([&] { RefreshConfiguration(); });
    EndPreparation(settings_.SelectOperator());
}

void TGPLSMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] { ClearAuthState(); });
    Slip.Clear();
    TGPLSAnswer answer;
    {
        const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
        wait->SetMessage("Производится начисление платежа. Ожидание ответа. Подождите...");
        ApplyCommission();
        StampTransaction();
        status_.clear();
        const TGPLSPayment payment{.Tran = DosTimeTransactionNumber(Now(), transNum_->Value()),
                                   .Provider = ChosenOperator().Code,
                                   .Account = Account,
                                   .AmountIn = Sum,
                                   .AmountOut = Sum + Commission};
        answer = FailingAsLinkError([&] { return dataXchg_.Pay(Login(), payment); });
        status_ = answer.Status;
        FollowConfiguration(answer.Configuration);
    }
    AuthCode = answer.PaymentId;
    ReferenceNumber = std::to_string(answer.AnswerTran);
    ClearCardFields();
    NeedAccount = false;
    if (answer.ErrorId != kNoError) {
        RaiseProtocolError(kGPLSResults, answer.ErrorId, {.Extra = ' ' + answer.ErrorText});
    }
    if (!IsTaken(status_)) RaiseProtocolError(kGPLSStatuses, status_);
}

void TGPLSMethods::FollowConfiguration(const std::string& version) {
    if (version.empty() || version == configHash_->GetValue()) return;
    try {
        RefreshConfiguration();
        configHash_->SetValue(version);
    } catch (const std::exception& failure) {
        LogWriteMode("GPLS: конфигурация не обновлена: " + std::string(failure.what()));
    }
}

void TGPLSMethods::CreateSlip(int resultCode) {
    if (resultCode != kResultOk) return;
    const std::string_view state = ProtocolErrorDescription(kGPLSStatuses, status_);
    AddServicePaymentSlip(Slip, {.TerminalNumber = GetTerminalNumberText(0),
                                 .TransactionNumber = transNum_->Value(),
                                 .Date = TransDate,
                                 .Time = TransTime,
                                 .OperatorName = ChosenOperator().FullName,
                                 .AccountLabel = "Номер телефона",
                                 .Account = Account,
                                 .Sum = Sum,
                                 .Commission = Commission,
                                 .Closing = [state](TSlip& slip) { slip.AddWrappedCentered(state); }});
}
