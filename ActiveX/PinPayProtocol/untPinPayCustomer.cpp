#include "ActiveX/PinPayProtocol/untPinPayCustomer.h"

#include <algorithm>

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/ui/KmxSelectString.h"

namespace {

struct TInput {
    int Type;
    TAuthType AuthType;
    TInputDialog Dialog;
    std::string_view Prompt;
    std::string_view Mask;
};

constexpr TInput kInputs[] = {
    {kInputAutomatic, TAuthType::Automatic, TInputDialog::ScanOrType, "Считайте или введите данные"},
    {kInputCard, TAuthType::Card, TInputDialog::Card, "Считайте платёжную\r\nкарту клиента"},
    {kInputBarcode, TAuthType::Barcode, TInputDialog::ScanOrType, "Считайте или введите штрихкод"},
    {kInputPhone, TAuthType::Phone, TInputDialog::Type, "Введите номер телефона", "(###)###-##-##"},
};

int SelectInputType(int inputTypes) {
    LogWriteMode("SelectInputType...");
    if (inputTypes == 0) throw EErrorDrv(kResultBadSettings, {.Extra = " (Не выбран ни один способ авторизации)"});
    if (BitCount(inputTypes) == 1) return LowestSetBit(inputTypes);

    std::vector<TSelectItem> items;
    for (const auto& [type, name] : kInputTypeNames) {
        if (inputTypes & type) items.push_back({std::string(name), type});
    }
    LogWriteMode("SelectInputType.SelectString...");
    const auto chosen = SelectString(items, "Выберите способ авторизации", false, -1);
    LogWriteMode(chosen ? Format("SelectInputType.Selected: %d", *chosen) : "SelectInputType.NotSelected");
    if (!chosen) throw EErrorDrv(kResultInterrupted);
    return *chosen;
}

void RequestInputDialog(TPinPayContext& context, int inputType) try {
    LogWriteMode(Format("RequestInputDialog %d", inputType));
    TCustomMethods& methods = context.Methods;
    methods.Barcode.clear();
    const TInput* input = std::ranges::find(kInputs, inputType, &TInput::Type);
    if (input == std::end(kInputs)) {
        throw EErrorDrv(kResultBadDeviceData, {.Description = "Неизвестный способ аутентификации"});
    }

    const std::string answer = context.Host.ShowInputDialog(input->Dialog, input->Prompt, input->Mask);
    methods.CardNumber = inputType == kInputCard ? ExtractTrack2(answer, methods.DataTracksFormat) : answer;
    const ICustomerAuth& customer = context.Gateway.CustomerIdent;
    customer.SetAuthType(input->AuthType);
    if (methods.CardNumber.empty()) throw EErrorDrv(kResultInterrupted);
    customer.SetAuthCode(methods.CardNumber);
    LogWriteMode("AuthCode = " + MaskCardNumber(customer.AuthCode()));
} catch (const EErrorDrv&) {
    throw;
} catch (const std::exception& failure) {
    LogWriteMode("Exception!");
    throw EErrorDrv(kResultBadDeviceData, {.Description = failure.what()});
}

}  // namespace

void IdentifyCustomer(TPinPayContext& context) {
    RequestInputDialog(context, SelectInputType(context.Settings.InputTypes));
}
