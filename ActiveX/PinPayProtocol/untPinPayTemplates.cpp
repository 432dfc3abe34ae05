#include "ActiveX/PinPayProtocol/untPinPayTemplates.h"

#include "ActiveX/PinPayProtocol/untPinPaySlips.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

namespace {

// The account as the provider takes it; empty when it is not one of the provider's.
std::string AcceptedAccount(const TPinPayContext& context, const std::string& account, const TProviderRec& provider) {
    const TAccountMatch match = context.Gateway.ProviderFilter->MatchProvider(account, provider);
    return match.State == TMatchState::Rejected ? std::string() : match.Account;
}

std::string AccountFromSearch(const TPinPayContext& context, const TProviderRec& provider) {
    const std::string given = context.Gateway.Delegate->AccountNumber;
    if (given.empty()) return {};
    LogWriteMode("Указан номер " + given);
    std::string account = AcceptedAccount(context, given, provider);
    if (account.empty()) ShowError("Введённый номер не соответствует выбранной услуге. Введите правильный номер.");
    return account;
}

std::string AskAccount(const TPinPayContext& context, const TProviderRec& provider) try {
    const std::string& field = provider.AccountFieldName;
    const std::string prompt = "Введите " + (field.empty() ? "номер счёта" : AnsiLowerCase(field));
    while (true) {
        LogWriteMode("RemitraEvents.ShowInputDialog 'Введите " + field + "'");
        const std::string typed = context.Host.ShowInputDialog(TInputDialog::ScanOrType, prompt);
        if (typed.empty()) return {};
        if (std::string account = AcceptedAccount(context, typed, provider); !account.empty()) return account;
        ShowError("Введённый номер не соответствует выбранной услуге. Создание шаблона платежа невозможно.");
    }
} catch (const std::exception& failure) {
    LogWriteMode(Format("Exception: %s", failure.what()));
    ShowError(failure.what());
    return {};
}

bool CustomerAgrees(TPinPayContext& context, const TProviderRec& provider, const TemplateRequest& request) {
    TSlip slip = context.NewSlip();
    AddTemplateSlip(slip, context.Gateway.GetTerminalInfo(), provider, request.Account(), request.DefaultSum(),
                    context.Moment());
    context.RequestPrintSlip(slip);
    return Confirm("Вы уверены, что хотите создать шаблон платежа?");
}

std::string StoreTemplate(TPinPayContext& context, const TemplateRequest& request) try {
    return context.Gateway.GetConnection().CreateTemplate(context.Gateway.CustomerIdent, request);
} catch (const EOleException& error) {
    // The customer has signed a slip for this template, and gets one that takes it back.
    if (context.Settings.ConfirmCreateTemplate) {
        TSlip slip = context.NewSlip();
        slip.AddWrapped(Format("Ошибка создания шаблона: %s", error.what()));
        context.RequestPrintSlip(slip);
    }
    throw;
}

}  // namespace

std::optional<std::string> CreateTemplate(TPinPayContext& context, const TProviderRec& provider) {
    const auto request = context.Gateway.PayGate.CreateObject<TemplateRequest>();
    request.SetProviderID(provider.ID);
    request.SetFeeIncluded(provider.IsFeeIncluded);

    std::string account = AccountFromSearch(context, provider);
    if (account.empty()) account = AskAccount(context, provider);
    if (account.empty()) return std::nullopt;
    request.SetAccount(account);

    const auto sum = context.Host.RequestSummDialog({
        .Param = provider.Name,
        .Prompt = SumPrompt("Введите сумму по умолчанию", provider.MinSum, provider.MaxSum),
        .StepSum = provider.StepSum,
    });
    if (!sum) return std::nullopt;
    request.SetDefaultSum(*sum);

    if (context.Settings.ConfirmCreateTemplate && !CustomerAgrees(context, provider, request)) return std::nullopt;
    return StoreTemplate(context, request);
}
