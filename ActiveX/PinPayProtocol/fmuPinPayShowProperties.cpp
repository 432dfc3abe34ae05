#include "ActiveX/PinPayProtocol/fmuPinPayShowProperties.h"

#include <climits>

TfrmPinPayShowProperties::TfrmPinPayShowProperties(TPinPayProperties& settings)
    : TfrmProtocolProp("Параметры АС \"PinPay\"") {
    Memo("Список серверов:", settings.URLs).Rows = 3;
    File("Файл сертификата сервера:", settings.ServerCertPath);
    File("Файл сертификата терминала:", settings.ClientCertPath);
    Number("ID терминала:", settings.TerminalID, 0, INT_MAX);

    Group("Способы идентификации:");
    InputTypeChecks(settings.InputTypes);
    Group("Выводить подтверждения:");
    Check("При создании личного кабинета", settings.ConfirmCreateCabinet);
    Check("При создании шаблона платежа", settings.ConfirmCreateTemplate);
    Check("При удалении шаблона платежа", settings.ConfirmDeleteTemplate);
    Check("При создании платежа", settings.ConfirmPayment);
    EndGroup();

    Check("Запретить редактирование суммы:", settings.DenyEditSum);
    Number("Период обновления списка услуг, минут:", settings.ProviderUpdateTimeout, 5, INT_MAX);
    Number("Таймаут подключения, мc:", settings.ConnectTimeout, 0, INT_MAX);
    Number("Таймаут ответа хоста, мc:", settings.ResponseTimeout, 0, INT_MAX);
    Text("Идентификатор зачисленной суммы:", settings.DefSumWareCode);
    Text("Идентификатор комиссии:", settings.DefCommissionWareCode);
    Check("Вести журнал библиотеки PayGateClient.dll:", settings.PayGateLog);
}

void TfrmPinPayShowProperties::InputTypeChecks(int& inputTypes) {
    Bind({}, [&] { inputTypes = 0; });
    for (const TInputTypeName& input : kInputTypeNames) {
        TCheckBox& box = Row<TCheckBox>({}, input.Name);
        Bind([&] { box.SetChecked(inputTypes & input.Type); }, [&] { inputTypes |= box.Checked() ? input.Type : 0; });
    }
}
