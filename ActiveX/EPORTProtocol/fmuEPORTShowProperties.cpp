#include "ActiveX/EPORTProtocol/fmuEPORTShowProperties.h"

#include <memory>

#include "common/ui/KmxMessageBox.h"

TfrmEPORTShowProperties::TfrmEPORTShowProperties(TEPORTProperties& settings)
    : TfrmProtocolProp("Параметры АС \"E-PORT: Прием платежей\"") {
    Group("Параметры связи с сервером");
    TMemo& urls = Memo("Используемые URL:", settings.URLS);
    urls.Rows = 4;
    Number("Таймаут проверки статуса, с.:", settings.StatusTimeout, 0, kLongestStatusTimeout).SetUpDownButtons();
    Check("Использовать прокси-сервер:", settings.UseProxyServer);
    Text("", settings.ProxyServer);
    Group("Параметры кассы");
    Text("Номер точки:", settings.MerchNumber);
    Text("Номер карты агента:", settings.AgentCardNumber);
    Password("Пин-код:", settings.PinCode);
    EndGroup();

    // The memo's own binding stores the lines as typed; this one, after it, stores them as checked.
    const auto checked = std::make_shared<std::string>();
    OnValidate = [&urls, checked] {
        try {
            *checked = CheckedUrls(urls.Text());
            return true;
        } catch (const std::exception& failure) {
            ShowMessageBox(failure.what(), MB_OK | MB_ICONSTOP);
            return false;
        }
    };
    Bind({}, [&settings, checked] { settings.URLS = *checked; });
}
