#include "ActiveX/CyberPlatProtocol/untCyberPlatMethods.h"

#include <chrono>

#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/KmxWaitForm.h"

void TCyberPlatMethods::PrepareOnLineAuthorization() {
    BeginPreparation();
    AdvanceSlipCounter(kResultOk, true, 9999);
    const TOperatorProperties chosen = settings_.SelectOperator();
    const TSignKeys keys{PathAC, settings_.SecretKeyPass, settings_.PublicKeySerial};
    if (!signer_ || !signer_->SameKeys(keys)) signer_.emplace(keys);
    EndPreparation(chosen);
}

void TCyberPlatMethods::DoOnLineAuthorization() {
    const ScopeExit accountTaken([this] { NeedAccount = false; });
    Slip.Clear();
    answerAccount_.clear();
    answerProvider_.clear();
    // What fails here has no session yet: asking for its status would bring that of the previous payment.
    FailingByDefaultWith(kResultFileError, [&] {
        ApplyCommission();
        if (IsCheckStage()) BeginPayment();
    });

    std::string answer;
    try {
        answer = FailingByDefaultWith(kResultFileError, [&] { return DoStep(); });
    } catch (const ESessionTaken&) {
        throw;
    } catch (const EErrorDrv&) {
        if (!settings_.SecondResponse) throw;
        return PollStatus();
    }
    ReadAnswerData(answer);
}

void TCyberPlatMethods::BeginPayment() {
    const int order = ChosenOperator().AccountTransmission;
    if (order != TOperatorProperties::kNumberFirst && order != TOperatorProperties::kFixedValueFirst) {
        throw EErrorDrv(kResultBadAccount,
                        {.Description = "В платеже должен быть указан либо телефон, либо номер счёта"});
    }
    // A line break would add fields of its own to the message that we sign.
    if (Account.find_first_of(kLineBreak) != Account.npos) throw EErrorDrv(kResultBadAccount);
    checkedAccount_ = Account;
    StampTransaction();
    MakeSession();
}

std::string TCyberPlatMethods::DoStep() {
    if (IsCheckStage()) return Exchange("_pay_check.cgi");
    if (ShowMessageBox(ConfirmationText(), MB_YESNO | MB_ICONQUESTION) != IDYES) throw EErrorDrv(kResultInterrupted);
    return Exchange("_pay.cgi");
}

std::string TCyberPlatMethods::ConfirmationText() const {
    const bool accountFirst = ChosenOperator().AccountTransmission == TOperatorProperties::kNumberFirst;
    const std::string& telephone = accountFirst ? checkedAccount_ : ChosenOperator().FixedValue;
    std::string text = "Подтверждение платежа клиентом";
    if (!telephone.empty()) text += "\r\nНомер телефона: " + telephone;
    return text + Format("\r\nСумма с учётом НДС: %.2f\r\nОператор: %s\r\nЛицевой счёт: %s", Sum + Commission,
                         ServiceOperator, checkedAccount_);
}

std::string TCyberPlatMethods::Exchange(std::string_view suffix) {
    const auto describe = [](const std::string& message) {
        // The host's text does not say what went wrong.
        LogWriteMode(message);
        return TErrorDetails{.Extra = ": возможно, при обмене данными был получен неподписанный ответ от сервера"};
    };
    return FailingByDefaultWith(kResultOutsideError, describe, [&] {
        const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
        wait->SetMessage("Производится авторизация. Подождите...");
        std::string answer = Post(suffix, BuildPaymentRequest());
        ParsePaymentAnswer(answer);
        return answer;
    });
}

void TCyberPlatMethods::PollStatus() {
    constexpr char kNoStatus[] = "Запрос о состоянии платежа не прошёл";
    const std::string request = BuildStatusRequest();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings_.StatusTimeout);
    const auto timeIsUp = [&] { return std::chrono::steady_clock::now() > deadline; };

    for (;;) {
        Log(" : <--->");
        Log(" : Запрос статуса платежа...");
        try {
            if (ParseStatusAnswer(Post("_pay_status.cgi", request))) return;
            break;
        } catch (const EStillProcessing&) {
            if (timeIsUp()) throw;
            Log(" : необходим повторный запрос статуса платежа");
        } catch (const std::exception& failure) {
            if (timeIsUp()) {
                LogWrite(true, true, kNoStatus);
                throw EErrorDrv(kResultOutsideError, {.Extra = "Ошибка доступа к платёжной системе. Возможно указан "
                                                               "неправильный идентификатор провайдера услуг. "});
            }
            if (dynamic_cast<const EErrorDrv*>(&failure)) throw;
            Log(Format(" : ошибка запроса статуса платежа - %s", failure.what()));
        }
    }
    throw EErrorDrv(kResultServerLinkError, {.Description = kNoStatus});
}

void TCyberPlatMethods::CreateSlip(int resultCode) {
    if (resultCode != kResultOk) return;
    Slip.AddHeader();
    AddSlipHead();
    Slip.AddTwoColumnsWrap(IsCheckStage() ? "К оплате" : "Оплачено", RoublesText(Sum + Commission));
    Slip.AddTwoColumnsWrap(IsCheckStage() ? "К зачислению" : "Зачислено", RoublesText(Sum));
    Slip.AddTwoColumnsWrap("Комиссия", RoublesText(Commission));
    if (IsCheckStage()) {
        AddPayerSignature(Slip);
    } else {
        Slip.AddEmptyLine();
        Slip.AddTwoColumnsWrap("Код авторизации: ", AuthCode);
    }
    Slip.AddFooter();
    EndStage();
}

void TCyberPlatMethods::AddSlipHead() {
    const bool otherProvider = !answerProvider_.empty() && answerProvider_ != ServiceOperator;
    Slip.AddCentered("ID кассы " + settings_.TerminalID.substr(0, 3));
    if (SlipNumber != 0) Slip.AddCentered(Format("Слип № %d", GetAuthState()));
    if (!ReferenceNumber.empty()) Slip.AddTwoColumnsWrap("ID платежа", ReferenceNumber);
    Slip.AddEmptyLine();
    AddServicePayment(Slip, TransDate, TransTime, ServiceOperator + (otherProvider ? '/' + answerProvider_ : ""));
    Slip.AddTwoColumnsWrap("Лицевой счёт ", checkedAccount_);
    if (!answerAccount_.empty() && answerAccount_ != checkedAccount_) {
        Slip.AddTwoColumnsWrap("Лиц. счёт от сервера", answerAccount_);
    }
    Slip.AddEmptyLine();
}

void TCyberPlatMethods::Log(const std::string& text) const {
    LogWrite(true, true, ChosenOperator().Name + text);
}
