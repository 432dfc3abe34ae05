#include "ActiveX/ManzanaProtocol/untManzanaDataXchg.h"

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/exchange/untHttpPostLogged.h"
#include "common/KmxNumUtils.h"
#include "common/rtl/Numbers.h"

namespace {

constexpr int kAmountDecimals = 2;
constexpr int kQuantityDecimals = 3;

std::string Amount(double value) {
    return FormatFloatDot(value, kAmountDecimals);
}

void AddItem(TXmlElement& message, const TWareLine& ware) {
    TXmlElement& item = message.Add("Item");
    item.Add("Article", ware.Text(TWareField::Code));
    item.Add("SummDiscounted", Amount(ware.Number(TWareField::DiscountedSum)));
    item.Add("Quantity", FormatFloatDot(ware.Number(TWareField::Quantity), kQuantityDecimals));
    item.Add("PositionNumber", ware.Text(TWareField::Position));
    item.Add("Price", Amount(ware.Number(TWareField::Price)));
    item.Add("Summ", Amount(ware.Number(TWareField::FullSum)));
    item.Add("ArticleName", ware.Text(TWareField::Name));
    item.Add("Discount", "0");
}

TXmlNode ResponseOf(const TXmlNode& body, std::string_view name) {
    return body["ProcessRequestResponse"]["ProcessRequestResult"][name];
}

double BonusOrZero(const std::string& text) {
    try {
        return StrToFloatAnySep(text);
    } catch (const EConvertError&) {
        return 0;
    }
}

}  // namespace

TManzanaAnswer TManzanaDataXchg::ProcessCheque(const TManzanaRequest& request, const TManzanaCheque& cheque) const {
    const bool isReturn = cheque.Kind == TManzanaCheque::TKind::FiscalReturn;
    const TXmlNode body = ProcessRequest("ChequeRequest", request, [&](TXmlElement& message) {
        message.Attribute("ChequeType", cheque.Kind == TManzanaCheque::TKind::Soft ? "Soft" : "Fiscal");
        message.Add("Number", std::to_string(cheque.Number));
        message.Add("OperationType", isReturn ? "Return" : "Sale");
        message.Add("Summ", Amount(cheque.Summ));
        message.Add("Discount", "0");
        message.Add("SummDiscounted", Amount(cheque.SummDiscounted));
        message.Add("PaidByBonus", Amount(isReturn ? 0 : cheque.PaidByBonus));
        AddCustomer(message, request);
        for (const TWareLine& ware : cheque.Wares) AddItem(message, ware);
    });

    const TXmlNode response = ResponseOf(body, "ChequeResponse");
    TManzanaAnswer answer{.ReturnCode = response["ReturnCode"].Text(), .Message = response["Message"].Text()};
    if (const auto id = TryStrToInt(response["TransactionID"].Text())) {
        answer.TransactionID = *id;
        answer.ChargedBonus = BonusOrZero(response["ChargedBonus"].Text());
    } else {
        answer.Undecodable = body["Fault"]["faultstring"].Text();
    }
    return answer;
}

TManzanaAnswer TManzanaDataXchg::GetBalance(const TManzanaRequest& request) const {
    const TXmlNode body =
        ProcessRequest("BalanceRequest", request, [&](TXmlElement& message) { AddCustomer(message, request); });

    const TXmlNode response = ResponseOf(body, "BalanceResponse");
    TManzanaAnswer answer{.ReturnCode = response["ReturnCode"].Text()};
    if (answer.ReturnCode == kManzanaSuccess) {
        answer.Balance = response["Balance"].Text();
    } else {
        answer.Message = response["Message"].Text();
    }
    try {
        answer.TransactionID = StrToInt(response["TransactionID"].Text());
    } catch (const EConvertError& failure) {
        answer.Undecodable = failure.what();
    }
    return answer;
}

TXmlNode TManzanaDataXchg::ProcessRequest(std::string_view name, const TManzanaRequest& request,
                                          const TFill& fill) const {
    TXmlElement envelope("soap:Envelope");
    envelope.Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance")
        .Attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema")
        .Attribute("xmlns:soap", "http://schemas.xmlsoap.org/soap/envelope/");
    const std::string service = Namespace();
    TXmlElement& call = envelope.Add("soap:Body").Add("ProcessRequest").Attribute("xmlns", service);
    TXmlElement& message = call.Add("request").Add(name).Attribute("xmlns", service);
    message.Add("RequestID", std::to_string(request.RequestID));
    message.Add("DateTime", request.DateTime);
    message.Add("POS", request.POS);
    fill(message);
    call.Add("orgName", settings_.OrgName);

    const std::string answer = PostRequest(envelope.Document(), request.TimeoutMs);
    if (answer.empty()) throw EErrorDrv(kResultServerLinkError);
    return ParseXml(answer)["Envelope"]["Body"];
}

void TManzanaDataXchg::AddCustomer(TXmlElement& message, const TManzanaRequest& request) const {
    message.Add("Organization", settings_.Organization);
    message.Add("BusinessUnit", settings_.BusinessUnit);
    message.Add("Card").Add("CardNumber", request.CardNumber);
}

std::string TManzanaDataXchg::Namespace() const {
    const std::string host = settings_.NamespaceHost.empty() ? ParseUrl(settings_.URL).Host : settings_.NamespaceHost;
    return "http://" + host + "/loyalty.xsd";
}

std::string TManzanaDataXchg::PostRequest(const std::string& request, std::uint32_t timeoutMs) const {
    return HttpPostLogged({.Url = settings_.URL,
                           .Headers = "Content-Type: text/xml; charset=utf-8\r\n" +
                                      BasicAuthorizationHeader(settings_.Login, settings_.Password),
                           .Login = settings_.Login,
                           .Password = settings_.Password,
                           .AcceptType = "",
                           .TimeoutMs = timeoutMs},
                          request)
        .Body;
}
