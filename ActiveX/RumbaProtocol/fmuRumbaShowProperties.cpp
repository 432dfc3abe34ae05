/*
 * Builds the settings form of the hotel protocol: the database connection string, and a hidden
 * choice of how guests are identified.
 */
#include "ActiveX/RumbaProtocol/fmuRumbaShowProperties.h"

TfrmRUMBAShowProperties::TfrmRUMBAShowProperties(TRumbaProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Румба8 / 1С:Отель\"") {
    constexpr int kLongestConnection = 255;
    Text("Строка подключения к БД:", settings.DBPath).SetMaxLength(kLongestConnection).Columns = 40;
    // The way of identification is not offered to the operator, yet OK keeps the stored one.
    TComboBox& identification = ChoiceById("Способ идентификации:",
                                           {{"по карте", TRumbaProperties::ByCard},
                                            {"по номеру комнаты", TRumbaProperties::ByRoom},
                                            {"оба одновременно", TRumbaProperties::CashierChooses}},
                                           settings.TypeIdentif);
    // The condition is constant, so nothing entered on the form brings the list back. The stored
    // value still steers TRumbaMethods::PrepareOnLineAuthorization.
    ShowWhen(identification, [] { return false; });
    OkButton().SetText("ОК");
}
