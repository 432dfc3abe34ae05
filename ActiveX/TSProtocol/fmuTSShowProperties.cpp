#include "ActiveX/TSProtocol/fmuTSShowProperties.h"

#include "ActiveX/base/untErrors.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"

TfrmTSShowProperties::TfrmTSShowProperties(TTSProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Транзакционные Системы\"") {
    Text("IP Адрес сервера:", settings.ServerIP);
    TKmxIntNumberEdit& port = Number("IP Порт сервера:", settings.ServerPort, 0, 65535);
    port.IntDecimals = 5;
    port.SetUpDownButtons();
    CardReaderRow(settings.TypeCardReader);
    CutSymbolRow(settings.CutSymbol);
    Text("ID мерчанта:", settings.MerchantID).SetMaxLength(TTSProperties::kMerchantIDLength);
    Choice("Способ передачи суммы:", {"В копейках", "В рублях (без копеек)"}, settings.SummTransmission);
    FooterButton("Сервисное меню", [this] { RunServiceMenu(); });
    OkButton().SetText("ОК");
}

void TfrmTSShowProperties::RunServiceMenu() {
    try {
        OnServiceMenu();
    } catch (const EErrorDrv& error) {
        if (error.Code != kResultInterrupted)
            ShowMessageBox(error.Description + kLineBreak + error.Prompt, MB_ICONHAND);
    } catch (const std::exception& failure) {
        ShowMessageBox(failure.what(), MB_ICONHAND);
    }
}
