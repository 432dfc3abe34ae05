#include "ActiveX/APProtocol/untAPDataXchg.h"

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/exchange/untHttpPostLogged.h"
#include "ActiveX/exchange/untXml.h"

namespace {

constexpr char kNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr DWORD kPendingPauseMs = 5000;

TXmlElement& Request(TXmlElement& root, const TAPRequest& request) {
    root.Attribute("xmlns", kNamespace);
    root.Add("ServiceID", request.ServiceID);
    return root;
}

void AddTail(TXmlElement& root) {
    root.Add("Date", TAPDataXchg::FormatRequestDate(Now()));
    root.Add("Add");
}

std::string Document(const TXmlElement& root) {
    return root.Document(TXmlEncoding::Utf8, TXmlLayout::ElementPerLine);
}

// The answer's root element.
TXmlNode Exchange(const std::string& url, const std::string& body, std::uint32_t timeoutMs) {
    const std::string answer = HttpPostLogged({.Name = "AP", .Url = url, .TimeoutMs = timeoutMs}, body).Body;
    if (answer.empty()) throw EErrorDrv(kResultServerLinkError);
    return ParseXml(answer).FirstChild();
}

std::string ReadCode(const TXmlNode& root) {
    const TXmlNode code = root["Code"];
    if (!code || code.Text().empty()) {
        throw EErrorDrv(kResultServerLinkError, {.Description = "Ошибка декодирования ответа сервера. ",
                                                 .Extra = "В ответе нет кода результата"});
    }
    return code.Text();
}

}  // namespace

std::string TAPDataXchg::FormatRequestDate(const TDateTime& moment) {
    const std::string milliseconds = FormatDateTime("zzz", moment);
    const size_t digits = milliseconds.find_first_not_of('0');
    return FormatDateTime(R"(yyyy-mm-dd"T"hh":"nn":"ss)", moment) + '.' +
           (digits == milliseconds.npos ? "0" : milliseconds.substr(digits)) + 'Z';
}

std::string TAPDataXchg::Check(const TAPRequest& request) const {
    TXmlElement root("CheckRequest");
    Request(root, request).Add("Number", request.Number);
    AddTail(root);
    return ReadCode(Exchange("https://" + request.IP + ":777/Check.aspx", Document(root), request.TimeoutMs));
}

std::optional<std::string> TAPDataXchg::AgentPay(const TAPRequest& request, double amount,
                                                 std::int32_t agentTransactionId,
                                                 std::string& systemTransactionId) const {
    TXmlElement root("AgentPayRequest");
    Request(root, request).Add("AgentTransactionID", std::to_string(agentTransactionId));
    root.Add("Number", request.Number);
    root.Add("Amount", FormatFloatDot(amount, 2, 1));
    AddTail(root);
    const std::string body = Document(root);
    const std::string url = "https://" + request.IP + ":777/AgentPay.aspx";

    const DWORD first = clock_.Milliseconds();
    for (bool again = false;; again = true) {
        if (again) {
            clock_.Pause(kPendingPauseMs);
            // Without a bound the till would wait for as long as the server keeps its answer.
            if (clock_.Milliseconds() - first >= request.TimeoutMs) return std::nullopt;
        }
        const TXmlNode answer = Exchange(url, body, request.TimeoutMs);
        const std::string code = ReadCode(answer);
        if (const TXmlNode id = answer["SystemTransactionId"]) systemTransactionId = id.Text();
        if (code != "PaymentPending") return code;
    }
}
