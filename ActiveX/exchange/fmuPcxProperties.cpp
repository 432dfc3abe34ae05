#include "ActiveX/exchange/fmuPcxProperties.h"

#include <climits>

void AddPcxGroups(TRowForm& form, TPcxSettings& settings) {
    constexpr int kLongestUrl = 255;
    constexpr int kLongestName = 64;

    form.Group("Параметры подключения к процессингу");
    form.Text("URL:", settings.ConnectionString).SetMaxLength(kLongestUrl).Columns = 36;
    form.Text("Владелец сертификата:", settings.CertSubjectName).SetMaxLength(kLongestName);
    form.Number("Таймаут на установление соединения, с:", settings.ConnectTimeout, 0, INT_MAX);
    form.Number("Таймаут на ожидание ответа, с:", settings.SendRecvTimeout, 0, INT_MAX);
    form.Number("Период выполнения сеанса связи, с:", settings.BackgndFlushPeriod, 0, INT_MAX);
    form.Number("Лимит времени сеанса связи, с:", settings.FlushTimeout, 0, INT_MAX);

    form.Group("Идентификаторы объектов в ПЦ");
    form.Text("Идентификатор кассы (Terminal):", settings.Terminal).SetMaxLength(kLongestName);
    form.Text("Код места установки (Location):", settings.Location).SetMaxLength(kLongestName);
    form.Text("Идентификатор участника (PartnerID):", settings.PartnerID).SetMaxLength(kLongestName);
    form.EndGroup();
}
