#include "ActiveX/SSBProtocol/fmuSSBShowProperties.h"

#include <climits>

TfrmSSBShowProperties::TfrmSSBShowProperties(TSSBProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Спасибо от сбербанка\"") {
    constexpr int kLongestUrl = 255;
    constexpr int kLongestName = 64;

    Group("Параметры подключения к процессингу");
    Text("URL:", settings.ConnectionString).SetMaxLength(kLongestUrl).Columns = 36;
    Text("Владелец сертификата:", settings.CertSubjectName).SetMaxLength(kLongestName);
    Number("Таймаут на установление соединения, с:", settings.ConnectTimeout, 0, INT_MAX);
    Number("Таймаут на ожидание ответа, с:", settings.SendRecvTimeout, 0, INT_MAX);
    Number("Период выполнения сеанса связи, с:", settings.BackgndFlushPeriod, 0, INT_MAX);
    Number("Лимит времени сеанса связи, с:", settings.FlushTimeout, 0, INT_MAX);

    Group("Идентификаторы объектов в ПЦ");
    Text("Идентификатор кассы (Terminal):", settings.Terminal).SetMaxLength(kLongestName);
    Text("Код места установки (Location):", settings.Location).SetMaxLength(kLongestName);
    Text("Идентификатор участника (PartnerID):", settings.PartnerID).SetMaxLength(kLongestName);
    OkButton().SetText("ОК");
}
