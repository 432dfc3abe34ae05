// What TCyberPlatMethods sends to the gateway, and how it reads the answers. Both are lines of NAME=VALUE.
#include "ActiveX/CyberPlatProtocol/untCyberPlatErrorConsts.h"
#include "ActiveX/CyberPlatProtocol/untCyberPlatMethods.h"
#include "ActiveX/base/untMessageFields.h"
#include "common/KmxLog.h"
#include "common/KmxNumUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"

namespace {

// The RESULT of a status answer. The values from 2 to 6 are stages of processing.
enum TPaymentState { kUndecided = 0, kOnlyChecked = 1, kPaid = 7 };

std::string Field(std::string_view name, std::string_view value) {
    return Format("%s=%s\r\n", name, value);
}

std::string AmountText(double sum) {
    return FloatToStrSep('.', 2, 10, sum);
}

std::string FormBody(std::string_view message) {
    std::string body = "inputmessage=";
    for (const char ch : message) {
        if (IsDigit(ch) || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
            body += ch;
        } else {
            body += ch == ' ' ? "+" : Format("%%%.2x", static_cast<unsigned char>(ch));
        }
    }
    return body;
}

std::string FieldOrEmpty(std::string_view answer, const std::string& name) {
    return GetAnswerField(answer, name).value_or("");
}

[[noreturn]] void RaiseGatewayError(const std::string& reason) {
    throw EErrorDrv(kResultOutsideError, {.Extra = reason});
}

}  // namespace

void TCyberPlatMethods::MakeSession() {
    constexpr int kSessionCounterLimit = 1'000'000;
    session_ = FormatDateTime("ssnnhhddmmyy", Now()) + Format("%.8d", sessionCounter_);
    sessionCounter_ = (sessionCounter_ + 1) % kSessionCounterLimit;
}

std::string TCyberPlatMethods::BuildPaymentRequest() const {
    Log(": формирование запроса разрешения на платёж");
    const std::string& fixed = ChosenOperator().FixedValue;
    std::string text = Field("SD", settings_.DealerCode) + Field("AP", settings_.TerminalID) +
                       Field("OP", settings_.OperatorCode) + Field("SESSION", session_);
    if (ChosenOperator().AccountTransmission == TOperatorProperties::kNumberFirst) {
        text += Field("NUMBER", checkedAccount_) + (fixed.empty() ? "" : Field("ACCOUNT", fixed));
    } else {
        text += (fixed.empty() ? "" : Field("NUMBER", fixed)) + Field("ACCOUNT", checkedAccount_);
    }
    text += Field("AMOUNT", AmountText(Sum)) + Field("AMOUNT_ALL", AmountText(Sum + Commission));
    return FormBody(signer_->Sign(text));
}

std::string TCyberPlatMethods::BuildStatusRequest() const {
    Log(" : Формирование запроса состояния платежа");
    return FormBody(signer_->Sign(Field("SESSION", session_)));
}

std::string TCyberPlatMethods::MakeRequestUrl(std::string_view suffix) const {
    return Format("%s%s/%s%s", settings_.URL, ChosenOperator().Code, ChosenOperator().Code, suffix);
}

std::string TCyberPlatMethods::Post(std::string_view suffix, const std::string& body) {
    const std::string url = MakeRequestUrl(suffix);
    const std::string headers =
        Format("Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n", body.size());
    Log(" установка соединения по адресу " + url);
    http_.InitHTTP({}, headers, url, ResponseTimeout * 1000);
    Log(" посылка запроса серверу");
    http_.WriteDataHTTP(body);
    Log(" чтение ответа сервера");
    return signer_->Verify(http_.ReadDataHTTP().Body);
}

int TCyberPlatMethods::ReadErrorField(std::string_view answer) const {
    const auto text = GetAnswerField(answer, "ERROR");
    if (!text) RaiseGatewayError(": в ответе AC отсутсвует поле <ERROR>");
    Log(" : Поле <ERROR> : " + *text);
    const auto error = text->empty() ? 0 : TryStrToInt(*text);
    if (!error) RaiseGatewayError(": ошибка в поле <ERROR>");
    return *error;
}

void TCyberPlatMethods::CheckErrorField(std::string_view answer) const {
    constexpr int kSessionExists = 1;
    const int error = ReadErrorField(answer);
    if (error == 0) return;
    const std::string message = FieldOrEmpty(answer, "ERRMSG");
    Log(" поле <ERRMSG> " + message);
    const TErrorDetails details{.Description = "Ошибка в поле <ERRMSG>: " + message};
    if (error == kSessionExists) throw ESessionTaken(kResultOutsideError, details);
    throw EErrorDrv(kResultOutsideError, details);
}

bool TCyberPlatMethods::ReadDateField(std::string_view answer) {
    const auto moment = GetAnswerField(answer, "DATE");
    if (!moment) {
        StampTransaction();
        return true;
    }
    const size_t blank = moment->find(' ');
    if (blank == moment->npos) return false;
    TransDate = moment->substr(0, blank);
    TransTime = moment->substr(blank + 1);
    return true;
}

void TCyberPlatMethods::ParsePaymentAnswer(std::string_view answer) {
    LogWrite(true, true, " : разбор полей ответа");
    CheckErrorField(answer);
    const auto result = GetAnswerField(answer, "RESULT");
    ResponseCode = result.value_or("");
    if (!result) RaiseGatewayError(": в ответе AC отсутсвует поле <RESULT>");
    Log(" : поле <RESULT> : " + ResponseCode);
    if (ResponseCode != "0") RaiseGatewayError(": поле <RESULT> не равно 0");
    if (!ReadDateField(answer)) {
        throw EErrorDrv(kResultBadAnswer, {.Prompt = ": Ошибка в ответе сервера. Одно или несколько полей <RESULT>, "
                                                     "<ERROR>, <DATETIME> отсутсвуют в ответе сервера"});
    }
}

bool TCyberPlatMethods::ParseStatusAnswer(std::string_view answer) {
    constexpr int kNoSuchSession = 11;
    Log(" : Разбор полей ответа запроса состояния платежа");
    if (!ReadDateField(answer)) {
        throw EErrorDrv(kResultBadAnswer, {.Description = "Ошибка в ответе сервера",
                                           .Extra = ": Одно или несколько полей <RESULT>, <ERROR>, <DATETIME> "
                                                    "отсутсвуют в ответе сервера"});
    }
    ReferenceNumber = FieldOrEmpty(answer, "TransID");
    ResponseCode = FieldOrEmpty(answer, "RESULT");
    Log(" поле <RESULT> " + ResponseCode);
    if (ResponseCode.empty()) {
        RaiseGatewayError(ReadErrorField(answer) == kNoSuchSession ? ": Платёж не зарегистрирован в сети Киберплат"
                                                                   : ": Неизвестная ошибка ");
    }

    const auto state = TryStrToInt(ResponseCode);
    if (!state) RaiseGatewayError(": Ошибка в поле <RESULT>");
    if (*state == kUndecided) return false;
    if (*state == kOnlyChecked) {
        RaiseGatewayError(": Была произведена только проверка номера, запрос на платеж не поступал.");
    }
    if (*state > kOnlyChecked && *state < kPaid) {
        throw EStillProcessing(kResultOutsideError, {.Extra = ": Платёж в состоянии обработки, результат неизвестен"});
    }
    if (*state != kPaid) throw CreateProtocolError(kCyberPlatErrors, std::to_string(*state)).value();
    CheckErrorField(answer);
    Log(" : платёж подтверждён");
    return true;
}

void TCyberPlatMethods::ReadAnswerData(std::string_view answer) {
    answerAccount_ = FieldOrEmpty(answer, "Account");
    AuthCode = FieldOrEmpty(answer, "AuthCode");
    ReferenceNumber = FieldOrEmpty(answer, "TransID");
    TerminalID = settings_.TerminalID;
    ClearCardFields();
    if (!IsCheckStage()) return;
    answerProvider_ = FieldOrEmpty(answer, "OpName");
    if (const std::string notice = FieldOrEmpty(answer, "AddInfo"); !notice.empty()) ShowMessageBox(notice, MB_OK);
}
