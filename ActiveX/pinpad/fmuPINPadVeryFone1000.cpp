#include "ActiveX/pinpad/fmuPINPadVeryFone1000.h"

#include "ActiveX/pinpad/untPINPadVeryFone1000.h"

namespace {

constexpr int kLastMasterKey = 9;

// The pad's display and its keys are both that wide.
TEdit& PadText(TEdit& edit) {
    return edit.SetUpperCase().SetMaxLength(16);
}

}  // namespace

TfrmPINPadVeryFone1000::TfrmPINPadVeryFone1000(TPINPadParams& settings)
    : TfrmPINPadCustom("PIN-пад VeriFone 1000 +/SE") {
    std::vector<TSelectItem> speeds;
    for (const int baud : {1200, 4800, 9600, 14400, 19200, 28800, 57600, 115200})
        speeds.push_back(SpeedItem(baud, baud));

    TComboBox& port = PortChoice(settings.PortNumber);
    TComboBox& speed = ChoiceById("Скорость:", speeds, settings.PortSpeed);
    TKmxIntNumberEdit& masterKey = Number("Мастер ключ:", settings.MasterKey, 0, kLastMasterKey);
    masterKey.SetUpDownButtons();
    PadText(Password("Рабочий ключ:", settings.WorkKey));
    TEdit& idleMessage = PadText(Text("Сообщение при простое:", settings.IdleMessage));
    PadText(Text("Сообщение 1 при вводе:", settings.WelcomeMessage1));
    PadText(Text("Сообщение 2 при вводе:", settings.WelcomeMessage2));
    PadText(Text("Сообщение после ввода:", settings.WelcomeMessage3));
    Memo("Коды платежных карт:", settings.BINS);
    TestButton([&] {
        TPINPadVeryFone1000().Open(ComboSelectedObject(port), ComboSelectedObject(speed), masterKey.Value(),
                                   idleMessage.Text());
    });
}
