#include "ActiveX/EECProtocol/fmuEECShowProperties.h"

#include <climits>

TfrmEECShowProperties::TfrmEECShowProperties(TEECProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Элком Электроник Коммерц: Прием платежей\"", TFormStyle::NoCloseBox) {
    Text("Код запроса:", settings.Req1Code);
    Text("Код подтверждения:", settings.Req2Code);
    Text("Код терминала (8 цифр):", settings.TerminalID);
    Text("Имя терминала (username 12 цифр):", settings.Username);
    Password("Пароль терминала (password 11 цифр):", settings.Password);
    Password("Авторизационный код терминала (10 цифр):", settings.AuthID);
    Number("Таймаут удаления файла сервером, мс:", settings.DeleteTimeout, 0, INT_MAX);
    Check("Печать первого слипа после первого такта", settings.FirstSlipAfterFirstRequest);
    Note("Текст для печати на слипе при начислении без акцепта:");
    Memo("", settings.UserStr).Rows = 3;
    FooterButton("Коды ошибок...", [&settings] { TfrmEECErrors(settings).ShowModal(); });
}

TfrmEECErrors::TfrmEECErrors(TEECProperties& settings)
    : TRowForm("Свойства оператора", TFormStyle::Resizable), text_(settings.ErrorsToText()) {
    Note("Коды ошибок:");
    TMemo& memo = Memo("", text_, ES_LEFT | ES_AUTOHSCROLL | WS_HSCROLL);
    memo.Rows = 12;
    memo.Columns = 48;
    Bind({}, [this, &settings] { settings.ErrorsFromText(text_); });
}
