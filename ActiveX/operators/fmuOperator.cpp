#include "ActiveX/operators/fmuOperator.h"

#include "ActiveX/base/untFieldValues.h"

namespace {

constexpr int kCyberPlatProtocolID = 17;
constexpr int kMasterBankProtocolID = 18;
constexpr int kNettoCheckProtocolID = 21;
constexpr int kAbsolutPlatProtocolID = 34;

}  // namespace

TfrmOperator::TfrmOperator(TOperatorProperties& edited, int protocolId) : TRowForm("Свойства оператора") {
    const bool ownList = protocolId != kGPLSProtocolID;
    const bool ownTerms = ownList && protocolId != kNettoCheckProtocolID;

    Live(Text("Название:", edited.Name), ownList);
    Live(Text("Код:", edited.Code).SetMaxLength(16), ownList);
    Live(Text("Название для печати:", edited.FullName).SetMaxLength(32), ownTerms);
    Live(Amount("Минимальный платеж:", edited.MinSum), ownTerms);
    Live(Amount("Максимальный платеж:", edited.MaxSum), ownTerms);
    Live(Choice("Указание комиссии:", {"сумма", "процент"}, edited.CommissionType), ownTerms);
    Live(Amount("Значение комиссии:", edited.Commission), ownTerms);
    Live(Choice("Начисление комиссии:", {"включена в сумму", "добавляется к сумме", "запрос кассиру"},
                edited.CommissionAddition),
         ownTerms);
    TControl& rounding = Amount("Округление при начислении процентов сверх суммы:", edited.CommissionRounding);
    EnableWhen(Live(rounding, ownTerms), [&edited, ownTerms] {
        return ownTerms && edited.Commission != 0 && edited.CommissionType == TOperatorProperties::kPercentage &&
               edited.CommissionAddition != TOperatorProperties::kIncluded;
    });
    Live(Amount("Сумма, требующая подтверждения:", edited.AddReqSum), ownTerms);
    Live(Text("Маска:", edited.Mask).SetMaxLength(64), ownTerms);

    Group("Параметры обмена с АС");
    Live(ChoiceById("Заполнение полей PHONE/ACCOUNT:",
                    {{"Фикс. значение / Номер", TOperatorProperties::kFixedValueFirst},
                     {"Номер / Фикс. значение", TOperatorProperties::kNumberFirst}},
                    edited.AccountTransmission),
         protocolId == kCyberPlatProtocolID || protocolId == kMasterBankProtocolID);
    Live(Text("Фиксированное значение:", edited.FixedValue).SetMaxLength(30), protocolId == kCyberPlatProtocolID);
    Check("Проверка данных перед платежом:", edited.Check).SetEnabled(protocolId == kAbsolutPlatProtocolID);

    Group("Идентификаторы товаров для кассового ПО");
    Live(Text("Идентификатор зачисленной суммы:", edited.SumWareCode).SetMaxLength(64), ownList);
    Live(Text("Идентификатор суммы комиссии:", edited.CommissionWareCode).SetMaxLength(64), ownList);
}

TControl& TfrmOperator::Amount(std::string_view label, double& value) {
    TKmxDoubleNumberEdit& edit = Number(label, value, 0, kMaxSum);
    edit.SetUpDownButtons();
    return edit;
}

TControl& TfrmOperator::Live(TControl& control, bool enabled) {
    control.OnChange = [this] { Store(); };
    control.SetEnabled(enabled);
    return control;
}
