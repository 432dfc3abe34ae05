#include "ActiveX/PinPayProtocol/untPinPayPayments.h"

#include <algorithm>

#include "ActiveX/PinPayProtocol/untPinPaySlips.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"

namespace {

std::string ExtraPropertiesText(const IPayGateList<IExtraProperty>& properties) {
    std::string text;
    for (int i = 1, count = properties.Count(); i <= count; ++i) {
        const IExtraProperty property = properties.Item(i);
        if (!property.Printable()) continue;
        text += WithoutMarks(property.Name()) + kValueMark + WithoutMarks(property.Value()) + kLineBreak;
    }
    return text;
}

void ShowRefusal(const IPaymentTemplate& source, std::string_view reason) {
    ShowError(Format("Шаблон платежа \"%s\"%s", source.Name(), reason));
}

bool ConfirmPayment(const TChequePaymentInfo& payment) {
    return Confirm(
        Format("Вы уверены, что хотите создать платёж?\r\n%s\r\nСумма платежа: %sр.\r\nКомиссия: %sр.\r\nИтого: %sр.",
               payment.ServiceName, ShortSumText(payment.PaidSum), ShortSumText(payment.PaidCommission),
               ShortSumText(payment.Total())));
}

}  // namespace

TPinPayPayments::TPinPayPayments(TPinPayContext& context) : context_(context) {
    if (context.Methods.OperationType == TOperationType::ServicePaymentFromChange) changeLeft_ = context.Methods.Sum;
}

bool TPinPayPayments::Refuses(const IPaymentTemplate& source) const {
    return !source.ErrorText().empty() || !ObstacleToChange(source).empty();
}

// Either could make the payment cost more than the change.
std::string TPinPayPayments::ObstacleToChange(const IPaymentTemplate& source) const {
    if (!changeLeft_) return {};
    if (!source.CommissionIncluded()) return " с исключённой комиссией. Создать платёж при сдаче на счёт невозможно!";
    if (source.FixedSum()) return " с фиксированной суммой. Создать платёж при сдаче на счёт невозможно!";
    return {};
}

void TPinPayPayments::CreatePayment(const IPaymentTemplate& source) {
    LogWriteMode("CreatePayment...");
    if (const std::string obstacle = ObstacleToChange(source); !obstacle.empty()) return ShowRefusal(source, obstacle);

    ShowingComErrors([&] {
        context_.Methods.ServicePayID.clear();
        if (const std::string error = source.ErrorText(); !error.empty()) {
            LogWriteMode("Ошибка шаблона платежа: " + error);
            return ShowRefusal(source, " содержит ошибку \"" + error + "\".\r\nСоздать платёж невозможно!");
        }
        const auto payment = CreateOnGateway(source);
        if (!payment) return;
        context_.Host.RequestDisplayShow(payment->ServiceName, payment->PaidSum);
        PrintPayment(*payment);
        if (!context_.Settings.ConfirmPayment || ConfirmPayment(*payment)) Register(*payment);
    });
}

std::optional<double> TPinPayPayments::ChooseSum(const IPaymentTemplate& source, const TProviderRec& provider) const {
    if (source.FixedSum()) return source.Sum();
    if (context_.Settings.DenyEditSum && changeLeft_) return changeLeft_;
    if (context_.Settings.DenyEditSum && source.Sum() != 0) return source.Sum();

    TSumQuestion question{source.Name(), {}, provider.MinSum, provider.MaxSum, source.Sum(), provider.StepSum};
    if (changeLeft_) {
        if (*changeLeft_ < provider.MinSum) {
            ShowError("Доступная сумма меньше минимальной суммы оплаты для выбранной услуги");
            return std::nullopt;
        }
        question.MaxSum = provider.MaxSum > 0 ? std::min(*changeLeft_, provider.MaxSum) : *changeLeft_;
        question.DefaultSum = question.MaxSum;
    }
    question.Prompt = SumPrompt("Введите сумму", question.MinSum, question.MaxSum);
    return context_.Host.RequestSummDialog(question);
}

std::optional<TChequePaymentInfo> TPinPayPayments::CreateOnGateway(const IPaymentTemplate& source) {
    TPinPayGateway& gateway = context_.Gateway;
    const auto request = gateway.PayGate.CreateObject<PaymentRequest>();
    request.SetTemplateID(source.ID());
    request.SetCommissionIncluded(source.CommissionIncluded());
    context_.Host.RequestDisplayShow(source.Name(), source.Sum());

    gateway.Catalogue.RefreshWhenEmpty();
    const TProviderRec provider = gateway.Catalogue.ProviderByID(source.ProviderID());
    const auto sum = ChooseSum(source, provider);
    if (!sum) return std::nullopt;
    request.SetSum(*sum);

    const IPayment created = gateway.GetConnection().CreatePayment(gateway.CustomerIdent, request);
    try {
        context_.SetServerTime(created.ServerTime());
    } catch (const EConvertError& error) {
        // Without its time the payment has no slip; it stays unconfirmed, as one that the cashier declines.
        LogWriteMode(std::string("Exception: ") + error.what());
        ShowError(error.what());
        return std::nullopt;
    }
    TCustomMethods& methods = context_.Methods;
    methods.Commission = CalcCommission(source, request);
    methods.Sum = request.Sum() - (request.CommissionIncluded() ? methods.Commission : 0);
    return TChequePaymentInfo{
        .AuthType = gateway.CustomerIdent.AuthType(),
        .AuthCode = gateway.CustomerIdent.AuthCode(),
        .PaymentID = created.ID(),
        .ServiceName = source.Name(),
        .PaidSum = methods.Sum,
        .PaidCommission = methods.Commission,
        .Details = ExtraPropertiesText(source.ExtraProperties()),
        .PrintLines = provider.PrintProperties,
        .AccountFieldName = provider.AccountFieldName,
        .AccountValue = source.Account(),
    };
}

double TPinPayPayments::CalcCommission(const IPaymentTemplate& source, const PaymentRequest& request) {
    if (request.Sum() == source.Sum() && request.CommissionIncluded() == source.CommissionIncluded()) {
        return source.Commission();
    }
    if (source.CommissionFree()) return 0;
    const auto question = context_.Gateway.PayGate.CreateObject<CommissionRequest>();
    question.SetProviderID(source.ProviderID());
    question.SetSum(request.Sum());
    question.SetCommissionIncluded(request.CommissionIncluded());
    return context_.Gateway.GetConnection().CalcCommission(question);
}

void TPinPayPayments::PrintPayment(const TChequePaymentInfo& payment, std::string_view warning) {
    TSlip slip = context_.NewSlip();
    AddPaymentSlip(slip, context_.Gateway.GetTerminalInfo(), payment, context_.Moment());
    slip.AddWrapped(warning);
    context_.RequestPrintSlip(slip);
}

void TPinPayPayments::Register(const TChequePaymentInfo& payment) {
    context_.Methods.ServicePayID = payment.ServicePayID();
    const auto addWare = [&](const std::string& name, const std::string& code, double price) {
        return context_.Host.RequestRegisterWare(
            {name, code.empty() ? "0" : code, price, payment.ServicePayID(), payment.MaskedServicePayID()});
    };

    if (!addWare(payment.ServiceName, context_.Settings.DefSumWareCode, payment.PaidSum)) {
        ShowMessageBox("Услуга не зарегистрирована в чеке, платеж невозможен!", MB_ICONWARNING);
        return;
    }
    // In whole kopecks: what is left is compared with limits, and may become the next payment's sum.
    if (changeLeft_) changeLeft_ = ToKopecks(*changeLeft_ - payment.Total()) / 100.0;
    if (payment.PaidCommission > 0 &&
        !addWare("Комиссия", context_.Settings.DefCommissionWareCode, payment.PaidCommission)) {
        PrintPayment(payment, "КОМИССИЯ НЕ ЗАРЕГИСТРИРОВАНА В ЧЕКЕ!");
    }
}
