#include "ActiveX/GPLSProtocol/untGPLSDataXchg.h"

#include <algorithm>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untTimeZone.h"
#include "ActiveX/exchange/untHttpPostLogged.h"
#include "ActiveX/exchange/untXml.h"
#include "common/KmxNumUtils.h"
#include "common/rtl/Numbers.h"

namespace {

constexpr char kUndecodable[] = "Ошибка декодирования ответа сервера. ";
constexpr int kLongestDecimals = 20;
constexpr double kLeastSum = 0.01;
constexpr double kGreatestSum = 30000;

// Fills the request's root and authorization, and gives its body of that type.
TXmlElement& AddLogin(TXmlElement& request, const TGPLSLogin& login, std::string_view bodyType) {
    request.Attribute("version", "1.0")
        .Attribute("date", TGPLSDataXchg::FormatRequestDate(login.Date))
        .Attribute("software", "Remitra");
    request.Add("authorization")
        .Attribute("term", login.Term)
        .Attribute("user", login.User)
        .Attribute("password", login.Password);
    return request.Add("body").Attribute("type", bodyType);
}

std::string Amount(double value) {
    return FloatToStrSep('.', 2, -1, value);
}

// The answer's root element. The port of the URL does not count.
TXmlNode Exchange(const TGPLSLogin& login, const TXmlElement& request, bool parserErrorIsLinkError) {
    const std::string answer =
        HttpPostLogged({.Name = "GPLS", .Url = login.URL, .TlsPort = 443, .TimeoutMs = login.TimeoutMs},
                       request.Document(TXmlEncoding::Windows1251, TXmlLayout::ElementPerLine))
            .Body;
    if (answer.empty()) throw EErrorDrv(kResultServerLinkError);
    try {
        return ParseXml(answer).FirstChild();
    } catch (const std::runtime_error& failure) {
        if (!parserErrorIsLinkError) throw;
        throw EErrorDrv(kResultServerLinkError,
                        {.Description = "Неверный формат файла ответа. ", .Extra = failure.what()});
    }
}

// The first child of <errors>, which every answer has.
TXmlNode FirstError(const TXmlNode& root) {
    const TXmlNode error = root["errors"].FirstChild();
    if (!error) {
        throw EErrorDrv(kResultServerLinkError,
                        {.Description = "Неверный формат файла ответа.", .Extra = " Отсутствует секция <Errors>"});
    }
    return error;
}

auto Decoding(auto read) {
    try {
        return read();
    } catch (const EErrorDrv&) {
        throw;
    } catch (const std::exception& failure) {
        throw EErrorDrv(kResultServerLinkError, {.Description = kUndecodable, .Extra = failure.what()});
    }
}

std::string Configuration(const TXmlNode& root) {
    return root["extra"]["configuration"].Text();
}

TOperatorProperties ReadOperator(const TXmlNode& provider, const TGPLSProperties& settings) {
    TOperatorProperties read;
    read.Mask.clear();
    read.Code = provider.Attribute("id");
    read.Name = read.FullName = provider.Attribute("name");
    read.Commission = StrToFloatAnySep(provider.Attribute("value"));
    read.CommissionType = TOperatorProperties::kPercentage;
    read.CommissionAddition = TOperatorProperties::kIncluded;
    read.SumWareCode = settings.DefSumWareCode;
    read.CommissionWareCode = settings.DefCommissionWareCode;
    read.MinSum = ParseAmount(provider.Attribute("min"), kLongestDecimals, true, kLeastSum);
    read.MaxSum = ParseAmount(provider.Attribute("max"), kLongestDecimals, true, kGreatestSum);
    return read;
}

}  // namespace

std::string TGPLSDataXchg::FormatRequestDate(const TDateTime& moment) {
    return GetIsoDateTime(moment);
}

TGPLSAnswer TGPLSDataXchg::Pay(const TGPLSLogin& login, const TGPLSPayment& payment) const {
    TXmlElement request("request");
    AddLogin(request, login, "1")
        .Add("payment")
        .Attribute("type", "new")
        .Attribute("tran", std::to_string(payment.Tran))
        .Attribute("date", FormatRequestDate(login.Date))
        .Attribute("provider", payment.Provider)
        .Attribute("account", payment.Account)
        .Attribute("amount-in", Amount(payment.AmountIn))
        .Attribute("amount-out", Amount(payment.AmountOut));
    const TXmlNode root = Exchange(login, request, true);

    TGPLSAnswer answer;
    const TXmlNode error = FirstError(root);
    answer.ErrorId = error.Attribute("id");
    answer.ErrorText = error.Text();
    Decoding([&] {
        const TXmlNode state = root["body"].FirstChild();
        if (!state) return;
        answer.AnswerTran = StrToInt64(state.Attribute("tran"));
        answer.Status = state.Attribute("status");
        try {
            answer.PaymentId = state.Attribute("id");
        } catch (const std::runtime_error&) {
            // A payment that the server took may lack its id.
        }
    });
    answer.Configuration = Configuration(root);
    return answer;
}

TGPLSAnswer TGPLSDataXchg::GetConfiguration(const TGPLSLogin& login, TGPLSProperties& settings) const {
    TXmlElement request("request");
    AddLogin(request, login, "101").Add("full", "true");
    const TXmlNode root = Exchange(login, request, false);

    TGPLSAnswer answer;
    const TXmlNode error = FirstError(root);
    answer.ErrorId = error.Attribute("id");
    answer.ErrorText = error.Attribute("message");
    // A list of which some operators could not be read would be saved as the server's.
    std::vector<TOperatorProperties> operators;
    Decoding([&] {
        for (const TXmlNode& provider : root["body"].Children()) {
            TOperatorProperties read = ReadOperator(provider, settings);
            // Of a code that the answer gives twice, the last counts.
            const auto same = std::ranges::find(operators, read.Code, &TOperatorProperties::Code);
            if (same == operators.end()) {
                operators.push_back(std::move(read));
            } else {
                *same = std::move(read);
            }
        }
    });
    if (!operators.empty()) settings.Operators = std::move(operators);
    answer.Configuration = Configuration(root);
    return answer;
}
