#include "ActiveX/PinPayProtocol/untPinPayTypes.h"

TPinPayProperties::TPinPayProperties() : TOperatorsProperties("\\PinPay_Protocol", TListedHostRegistry::WriteOnly) {
    SetDefaults();
}

void TPinPayProperties::Describe(TSettingsRows& rows) {
    constexpr int kEveryInputType = -1;
    rows.Text("URLs", URLs, "127.0.0.1:80").Lines('\t').OmitEmpty().NotEmptyInRegistry();
    rows.Text("DefSumWareCode", DefSumWareCode).OmitEmpty();
    rows.Text("DefCommissionWareCode", DefCommissionWareCode).OmitEmpty();
    rows.Number("InputTypes", InputTypes, kEveryInputType);
    rows.Number("TerminalID", TerminalID, 0);
    rows.Text("ServerCertPath", ServerCertPath).OmitEmpty();
    rows.Text("ClientCertPath", ClientCertPath).OmitEmpty();
    rows.Flag("DenyEditSum", DenyEditSum, false).AsDigit();
    rows.Flag("PayGateLog", PayGateLog, false).AsDigit();
    rows.Flag("ConfirmCreateCabinet", ConfirmCreateCabinet, true).AsDigit().WhenMissingInRegistry(false);
    rows.Flag("ConfirmCreateTemplate", ConfirmCreateTemplate, true).AsDigit().WhenMissingInRegistry(false);
    rows.Flag("ConfirmDeleteTemplate", ConfirmDeleteTemplate, true).AsDigit().WhenMissingInRegistry(false);
    rows.Flag("ConfirmPayment", ConfirmPayment, true).AsDigit().WhenMissingInRegistry(false);
    rows.Number("ConnectTimeout", ConnectTimeout, 8000).WhenMissingInRegistry(0);
    rows.Number("ResponseTimeout", ResponseTimeout, 8000).WhenMissingInRegistry(0);
    rows.Number("ProviderUpdateTimeout", ProviderUpdateTimeout, 180).WhenMissingInRegistry(0);
    rows.Text("ApplicationKey", ApplicationKey, "5e0c7a19d3b84f62a0e1c97b3d5f8a24c6e0b197").OmitEmpty().Protected();
}
