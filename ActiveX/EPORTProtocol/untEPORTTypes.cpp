#include "ActiveX/EPORTProtocol/untEPORTTypes.h"

#include "ActiveX/base/untFileHelpers.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"

namespace {

constexpr char kServicePath[] = "/cp/fe";
// Both in the host's text and in the registry a line break of the list is this character.
constexpr char kLineMark = '\2';

std::string UrlWithServicePath(const TUrl& url) {
    const int usualPort = url.Secure ? 443 : 80;
    std::string text = (url.Secure ? "https://" : "http://") + url.Host;
    if (url.Port != usualPort) text += ':' + std::to_string(url.Port);
    return text + kServicePath;
}

}  // namespace

TEPORTProperties::TEPORTProperties() : TOperatorsProperties("\\EPORT_Protocol", TListedHostRegistry::WriteOnly) {
    SetDefaults();
}

void TEPORTProperties::Describe(TSettingsRows& rows) {
    DescribeOperators(rows);
    rows.Text("URLS", URLS,
              "https://gw1.invalid/cp/fe\r\nhttps://gw2.invalid/cp/fe\r\nhttps://gw3.invalid/cp/fe\r\n"
              "https://gw4.invalid/cp/fe\r\n")
        .Lines(kLineMark)
        .LinesInRegistry(kLineMark)
        .NotEmptyInRegistry();
    // The form's range: outside it the wait for a pending payment would wrap into weeks, or vanish.
    rows.Number("StatusTimeout", StatusTimeout, 60).Within(0, kLongestStatusTimeout);
    rows.Flag("UseProxyServer", UseProxyServer, false);
    rows.Text("ProxyServer", ProxyServer);
    rows.Text("MerchNumber", MerchNumber, "000000").NotEmptyInRegistry();
    rows.Text("AgentCardNumber", AgentCardNumber, "000000-00000").NotEmptyInRegistry();
    // The agent card's PIN: a setting, stored protected, that a new device starts with.
    rows.Text("PinCode", PinCode, "4817290365").NotEmptyInRegistry().Protected();
}

std::string CheckedUrls(std::string_view lines) {
    std::string checked;
    for (const std::string& line : TStringList(lines)) {
        const TUrl url = ParseUrl(line);
        std::string address = line;
        if (url.Path != kServicePath && url.Path != std::string(kServicePath) + '/') {
            const std::string question =
                "В URL \"" + line + "\" не указан путь \"" + kServicePath + "\".\r\n" + "Добавить путь?";
            if (ShowMessageBox(question, MB_YESNO | MB_ICONSTOP) == IDYES) address = UrlWithServicePath(url);
        }
        checked += address + kLineBreak;
    }
    return checked;
}
