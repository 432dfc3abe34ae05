#include "ActiveX/RUCOMProtocol/fmuRUCOMShowProperties.h"

#include "ActiveX/base/untErrors.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"

TfrmRUCOMShowProperties::TfrmRUCOMShowProperties(TRucomProperties& settings)
    : TfrmProtocolProp("Параметры АС \"РУКАРД Rucom\"") {
    Note("Идентификатор товара для суммы, внесенной на карту:");
    Text({}, settings.WareCode).SetUpperCase().SetMaxLength(TRucomProperties::kWareCodeLength);
    FooterButton("Настройка Rucom...", [this] { ShowConfig(); });
}

void TfrmRUCOMShowProperties::ShowConfig() {
    try {
        if (OnShowConfig) OnShowConfig();
    } catch (const EErrorDrv& error) {
        ShowMessageBox(error.Description + kLineBreak + error.Prompt, MB_ICONHAND);
    } catch (const std::exception& failure) {
        ShowMessageBox(failure.what(), MB_ICONHAND);
    }
}
