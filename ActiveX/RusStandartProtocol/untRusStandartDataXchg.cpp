#include "ActiveX/RusStandartProtocol/untRusStandartDataXchg.h"

#include <optional>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/exchange/untHttpPost.h"
#include "ActiveX/exchange/untXml.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"

namespace {

constexpr char kUndecodable[] = "Ошибка декодирования ответа сервера. ";

std::string GatewayUrl(const TRusStandartProperties& settings) {
    return "https://" + settings.URL;
}

std::string Namespace(const TRusStandartProperties& settings) {
    const std::string host =
        settings.NamespaceHost.empty() ? ParseUrl(GatewayUrl(settings)).Host : settings.NamespaceHost;
    return "http://" + host + "/gateway/request";
}

struct TRequest {
    std::string Operation;
    std::string Card;
    std::string TransactionId;
    std::optional<double> Amount;
};

std::string Document(const TRusStandartProperties& settings, const TRequest& request) {
    TXmlElement gateway("rsb_ns:gateway");
    gateway.Attribute("xmlns:rsb_ns", Namespace(settings));
    TXmlElement& body = gateway.Add("rsb_ns:request");
    body.Add("rsb_ns:target", "giftdeposit_agent_kass");
    body.Add("rsb_ns:operation", request.Operation);
    body.Add("rsb_ns:idcard", request.Card);
    if (!request.TransactionId.empty()) body.Add("rsb_ns:transaction-id", request.TransactionId);
    if (request.Amount) body.Add("amount", FloatToStr(*request.Amount, '.'));
    return gateway.Document(TXmlEncoding::Windows1251, TXmlLayout::ElementPerLine);
}

// The request as sent, and as the log shows it.
struct TRequestTexts {
    std::string Sent;
    std::string Logged;
};

TRequestTexts RequestTexts(const TRusStandartProperties& settings, TRequest request) {
    TRequestTexts texts{.Sent = Document(settings, request)};
    request.Card = MaskCardNumber(request.Card);
    texts.Logged = Document(settings, request);
    return texts;
}

// The answer for the log: the card that was asked about hidden wherever it stands, and the card and expiry fields of
// the answer by their shape, as they are known before the answer is read, or when it cannot be.
std::string Concealed(std::string answer, const std::string& card) {
    if (!card.empty()) answer = StringReplaceAll(answer, card, MaskCardNumber(card));
    return ConcealRusStandartAnswer(std::move(answer));
}

TXmlNode RootOf(const std::string& answer) {
    if (answer.empty()) throw EErrorDrv(kResultServerLinkError);
    return ParseXml(answer).FirstChild();
}

// Whatever fails in reading an answer that has been parsed.
auto Decoding(auto read) {
    return FailingByDefaultWith(
        kResultServerLinkError,
        [](const std::string& message) { return TErrorDetails{.Description = kUndecodable + message}; }, read);
}

}  // namespace

TRusStandartCheck TRusStandartDataXchg::OnLineGetInfoRusStandart(const TRusStandartProperties& settings,
                                                                 std::uint32_t timeoutMs,
                                                                 const std::string& card) const {
    const TRequestTexts request = RequestTexts(settings, {.Operation = "check", .Card = card});
    LogWriteMode("GetInfo: (" + request.Logged + ")");
    const std::string answer = Exchange(GatewayUrl(settings), request.Sent, settings, timeoutMs);
    LogWriteMode("GetInfo complete: (" + Concealed(answer, card) + ")");
    const TXmlNode root = RootOf(answer);
    return Decoding([&] {
        TRusStandartCheck check = ReadRusStandartCheck(root);
        LogWriteMode("OnLineGetInfoRusStandart ErrorCode: " + check.Error.Code);
        return check;
    });
}

void TRusStandartDataXchg::OnLineAppendingRusStandart(const TRusStandartProperties& settings, std::uint32_t timeoutMs,
                                                      const std::string& card, std::int64_t transactionId,
                                                      TRusStandartActivation& values) const {
    TRequest request{.Operation = "pay", .Card = card, .TransactionId = std::to_string(transactionId)};
    if (!settings.FixSumm) request.Amount = values.Amount;
    const TRequestTexts texts = RequestTexts(settings, request);
    LogWriteMode("OnLineAppendingRusStandart: (" + texts.Logged + ")");
    const std::string answer = Exchange(GatewayUrl(settings), texts.Sent, settings, timeoutMs);
    LogWriteMode("OnLineAppendingRusStandart complete: (" + Concealed(answer, card) + ")");
    TRusStandartActivation read = values;
    const TXmlNode root = RootOf(answer);
    Decoding([&] { ReadRusStandartActivation(root, read); });
    values = read;
}

std::string TRusStandartDataXchg::Exchange(const std::string& url, const std::string& body,
                                           const TRusStandartProperties& settings, std::uint32_t timeoutMs) const {
    LogWrite(true, true, Format("Запрос RusStandart к серверу Timeout: %u URL: %s (%u)", timeoutMs, url, body.size()));
    const THttpOptions options{.Url = ParseUrl(url),
                               .Headers = "Content-Type: text/xml; charset=windows-1251\r\n" +
                                          BasicAuthorizationHeader(settings.Login, settings.Password) +
                                          "User-Agent: Mozilla\r\n",
                               .ReceiveTimeoutMs = timeoutMs,
                               .Login = settings.Login,
                               .Password = settings.Password,
                               .AcceptType = "text/xml",
                               .NameFailedCall = true};
    // The gateway is asked again after any failure, a time-out included; a payment goes with the same
    // transaction-id each time.
    for (int attempt = 1;; ++attempt) {
        try {
            const std::string answer = HttpPost(options, body);
            LogWrite(false, true, Format("Получен ответ. (%u)", answer.size()));
            return std::string(FirstRusStandartDocument(answer));
        } catch (const std::exception&) {
            if (attempt >= settings.ConnectCount) throw;
        }
    }
}
