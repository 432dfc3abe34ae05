#include "ActiveX/STSProtocol/untSTSTypes.h"

#include "ActiveX/base/untOperationTypes.h"

namespace {

const std::string kDefaultCardsTypes =
    "VI|VISA\r\nPL|VISA Plus\r\nEU|Euro\\Master Card\r\nCM|Cirrus Maestro\r\nUC|Union Card\r\nDC|Diners Club\r\n"
    "AM|American Express\r\nEC|Euro Check\r\nJC|JCB\r\n";

}  // namespace

TSTSProperties::TSTSProperties() : TCommonProperties("\\STS_Protocol") {
    SetDefaults();
}

void TSTSProperties::Describe(TSettingsRows& rows) {
    rows.Text("CardTypes", CardsTypes, kDefaultCardsTypes).RegistryName("CardsTypes").Lines('\6');
    rows.Nested("PINPadProps", PINPadParams, '\2');
    rows.Number("TypeCardReader", TypeCardReader, kTillReader);
}
