#include "ActiveX/PULSSAEMVProtocol/fmuPULSSAEMVShowProperties.h"

#include "ActiveX/pinpad/fmuPINPadSC5000.h"

TfrmPULSSAEMVShowProperties::TfrmPULSSAEMVShowProperties(TPULSSAEMVProperties& settings)
    : TfrmProtocolProp("Параметры АС \"INPAS PULSAR EMV\"") {
    Group("Параметры связи с сервером");
    Text("IP адрес сервера:", settings.ServerIP);
    Limited("IP порт для кассы:", settings.KKMPort, 0, 5);
    Limited("IP порт для PIN-пада:", settings.TerminalPort, 0, 5);
    Limited("Таймаут передачи пакета, с:", settings.PacketTimeOut, 45, 3);
    Limited("Таймаут подтверждения приема, с:", settings.ASKTimeOut, 5, 2);
    Limited("Кол-во повторов передачи:", settings.NAKCount, 3, 1);
    // Older settings hold the pause in milliseconds; the form shows and stores seconds.
    auto& pause = Row<TKmxIntNumberEdit>("Пауза между приглашениями, с:", 1, 9);
    pause.IntDecimals = 1;
    Bind([&pause, &settings] { pause.SetValue(settings.InvitationMs() / 1000); },
         [&pause, &settings] { settings.ENQTimeOut = pause.Value(); });
    Limited("Кол-во сигналов приглашения:", settings.ENQCount, 5, 2);

    Group("Параметры кассы");
    Text("ID терминала:", settings.TerminalID);
    Text("ID магазина:", settings.MerchNumber);
    Choice("Формирование слипа:", {"Средствами драйвера и АС", "Только средствами АС"}, settings.TypeAddText);
    TComboBox& cancelRefund =
        ChoiceById("Операция отмены возврата:",
                   {{"Эмулировать с помощью операции \"Оплата\" (1)", 0}, {"Выполнять операцию \"Отмена\" (4)", 9}},
                   settings.CancelAddTrans);
    SetComboDropDownWidth(cancelRefund, Scale(255));

    Group("Параметры PIN-пада");
    const TCheckBox& usePad = Check("Работа с PIN-падом", settings.UsePinPad);
    EnableWhen(Subform<TfrmPINPadSC5000>("PIN-пад...", settings.PINPadParams), [&usePad] { return usePad.Checked(); });
    EndGroup();
}

void TfrmPULSSAEMVShowProperties::Limited(std::string_view label, int& value, int min, int digits) {
    int max = 9;
    for (int digit = 1; digit < digits; ++digit) max = max * 10 + 9;
    Number(label, value, min, max).IntDecimals = digits;
}
