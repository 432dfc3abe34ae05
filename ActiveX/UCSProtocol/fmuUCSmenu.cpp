#include "ActiveX/UCSProtocol/fmuUCSmenu.h"

TfrmUCSmenu::TfrmUCSmenu(int& number) : TRowForm("Печать копии слипа") {
    constexpr int kMostDigits = 4;
    TKmxIntNumberEdit& edit = Number("Номер слипа:", number, 0, 9999);
    edit.IntDecimals = kMostDigits;
    edit.SetUpDownButtons(true, TUpDownButtonsType::udtMinusAndPlus);
    OkButton().SetText("Печать");
}
