#include "ActiveX/pinpad/fmuPINPadCustom.h"

#include "common/rtl/Format.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr int kLastPort = 32;

void ConnectBehindWaitWindow(const TNotifyEvent& connect) {
    TKmxWaitForm wait(TCommonAVI::FindComputer);
    wait.SetMessage("Производится подключение PIN-пада. Подождите...");
    wait.Show();
    connect();
}

}  // namespace

TComboBox& TfrmPINPadCustom::PortChoice(int& portNumber) {
    std::vector<TSelectItem> ports;
    for (int port = 1; port <= kLastPort; ++port) ports.push_back({Format("COM %d", port), port});
    return ChoiceById("COM порт:", std::move(ports), portNumber);
}

TSelectItem TfrmPINPadCustom::SpeedItem(int baud, int id) {
    return {Format("%d бод", baud), id};
}

void TfrmPINPadCustom::TestButton(TNotifyEvent connect) {
    ShowsFailures = true;
    FooterButton("Тест", [this, connect] {
        if (!Validate()) return;
        ConnectBehindWaitWindow(connect);
        ShowMessageBox("PIN-пад успешно подключен!", MB_ICONINFORMATION);
    });
}
