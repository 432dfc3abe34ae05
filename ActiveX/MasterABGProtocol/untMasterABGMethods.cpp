#include "ActiveX/MasterABGProtocol/untMasterABGMethods.h"

#include "ActiveX/MasterABGProtocol/untMasterABGErrorConsts.h"
#include "ActiveX/methods/untABGAnswer.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "ActiveX/operators/fmuOperators.h"
#include "common/KmxLog.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"

namespace {

constexpr TOwnOperation kPayment[] = {{TOperationType::ServicePayment, TTransType::ServicePayment}};
constexpr TCardTransTypes kTransTypes{.Others = kPayment};

// The session number of a payment until the centre gives its own.
const std::string kInitialSession(10, '1');

// Where the driver's own cancellation of an unanswered operation has not been answered either.
EErrorDrv CancellationUnanswered() {
    return EErrorDrv(kResultTimeoutAfterRequest,
                     {.Description = "Не получен ответ от Банка, отмена транзакции не прошла",
                      .Prompt = "Необходимо связаться со службой технической поддержки банка",
                      .Flags = kErrorPrintSlip});
}

// The longest account of each form that the message's tags can carry.
size_t LongestAccount(int transmission) {
    return transmission == 0 ? 20 : 24;
}

}  // namespace

void TMasterABGMethods::SetOperationType(TOperationType type) {
    using enum TOperationType;
    AcceptOperationType(type, {Payment, Refund, CancelPayment, CancelRefund, ServicePayment});
}

void TMasterABGMethods::ShowPropertiesOperators() {
    ShowOperatorsDialog(settings_, ProtocolEntry->ProtocolID);
}

std::string TMasterABGMethods::FileName(const char* stem) const {
    return Format("%s.%.3d", stem, Terminal());
}

TFolderConversation TMasterABGMethods::Conversation() const {
    return TFolderConversation({
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = FileName("$int__i$"),
        .Answer = FileName("$int__o$"),
        .AnswerSize = kABGRecordSize,
        // The payment's messages, ours and the client's.
        .Companions = {FileName("$int_pi$"), FileName("$int_po$")},
        .Identity = ABGIdentity,
        .ConcealRequest = [](std::string& record) { ConcealABGRecord(record); },
        .ConcealAnswer = [](std::string& record) { ConcealABGRecord(record); },
    });
}

void TMasterABGMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    pinBlock_.clear();
    needPIN_ = TransType == TTransType::Sale;
    CheckPaths();
    sessionNumber_ = kInitialSession;
    client_ = Conversation();
    client_->CheckNoLeftovers();
    client_->ClearArchive();

    if (TransType == TTransType::ServicePayment) {
        const TOperatorProperties chosen = settings_.SelectOperator();
        payment_.Choose(chosen);
        ServiceOperator = chosen.FullName;
        Mask = chosen.Mask;
        EndPreparation({});
        SumWareCode = chosen.SumWareCode;
        CommissionWareCode = chosen.CommissionWareCode;
        NeedAccount = true;
        // So that the frame looks for no card in the tracks.
        AuthorizationType = TAuthorizationType::KeyboardSignature;
    } else {
        payment_ = {};
        ServiceOperator.clear();
        Mask.clear();
        ChooseCardEntry();
        EndPreparation({.ReaderEntry = IsReaderEntry(AuthorizationType),
                        .KeyboardEntry = IsKeyboardEntry(AuthorizationType),
                        .ReferenceNumber = TransType == TTransType::Refund});
    }
    answerText_.clear();
}

void TMasterABGMethods::DoOnLineAuthorization() {
    switch (TransType) {
        case TTransType::Sale:
        case TTransType::Refund:
        case TTransType::Void: return RunCardOperation();
        case TTransType::ServicePayment: return RunPayment();
        default: return;
    }
}

// ---- Card operations

void TMasterABGMethods::RunCardOperation() {
    const ScopeExit end([this] {
        ClearAuthState();
        pinBlock_.clear();
        needPIN_ = true;
    });
    // Only a refund sends the reference that the host gave; the others' slips show the bank's alone.
    if (TransType != TTransType::Refund) ReferenceNumber.clear();
    // Cut to its field, a longer reference would name another sale.
    if (ReferenceNumber.size() > kMasterReferenceSize) throw EErrorDrvProperty(kResultBadReferenceNumber);

    const std::string question =
        Format("Карта № %s\r\nдействительна по %s\r\n\r\nРеквизиты совпадают с данными, указанными на карте?",
               CardNumber, CardExpDate);
    if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) throw EErrorDrv(kResultInterrupted);

    int attempts = 0;
    bool cancelling = false;
    for (;;) {
        try {
            WriteCardRequest();
            client_->WaitForAnswer({.Message = cancelling ? "Не получен ответ от АС. Попытка отмены транзакции..."
                                                          : "Производится авторизация. Подождите...",
                                    .Timeout = ResponseTimeout});
            ReadCardAnswer();
        } catch (const EErrorDrv& failure) {
            if (failure.Code != kResultTimeoutAfterRequest) {
                // Also one that could not be written: the client has the operation that it would cancel.
                if (cancelling) throw CancellationUnanswered();
                throw;
            }
            // The client took the request and did not answer: the driver cancels the operation itself.
            if (TransType == TTransType::Void) {
                ++attempts;
            } else {
                cancelling = true;
                TransType = TTransType::Void;
            }
            if (attempts < 2) continue;
            if (cancelling) throw CancellationUnanswered();
            throw EErrorDrv(kResultTimeout, {.Flags = kErrorPrintSlip});
        } catch (...) {
            if (cancelling) throw CancellationUnanswered();
            throw;
        }
        if (cancelling) {
            throw EErrorDrv(kResultTimeout, {.Description = "Не получен ответ от Банка, транзакция отменена"});
        }
        return;
    }
}

void TMasterABGMethods::WriteCardRequest() {
    if (needPIN_) {
        pinBlock_ = EnterPINOnPad(settings_.PINPadParams);
        needPIN_ = false;
    }
    const std::string record = FailingWith(kResultFileError, [&] {
        return WriteMasterCardRequest({
            .Card = {.TransType = TransType,
                     .AuthorizationType = AuthorizationType,
                     .CardNumber = CardNumber,
                     .CardExpDate = CardExpDate,
                     .DataTrack2 = DataTrack2,
                     .PINBlock = pinBlock_,
                     .Sum = GetSum(),
                     .TerminalNumber = Terminal()},
            .TerminalID = settings_.TerminalID,
            .MerchN = settings_.MerchN,
            .ReferenceNumber = ReferenceNumber,
        });
    });
    LogWriteMode("Создание файла запроса...");
    FailingByDefaultWith(kResultFileError, [&] {
        client_->WriteRequest(settings_.CodePage == TMasterABGProperties::kDos866 ? AnsiToOemStr(record) : record);
    });
}

void TMasterABGMethods::ReadCardAnswer() {
    LogWriteMode("Чтение файла ответа...");
    std::string record = FailingWith(kResultFileError, [&] {
        const std::string bytes = client_->ReadAnswer(kABGRecordSize);
        return settings_.CodePage == TMasterABGProperties::kDos866 ? OemToAnsiStr(bytes) : bytes;
    });
    const TABGResponse answer = FailingWith(kResultFileError, [&] { return ParseABGResponse(record); });
    client_->ArchiveAnswer();

    TakeABGAnswer(*this, answer);
    answerText_ = answer.AnswerText;
    const bool named = TransType == TTransType::Sale || TransType == TTransType::Refund;
    ReferenceNumber = named ? MasterCardReference(record) : "";
    ClearMerchantFields();
    Bonus = Discount = Commission = 0;

    if (answer.Approved) return;
    RaiseProtocolError(
        kMasterABGErrors, ResponseCode,
        {.Extra = " " + answerText_, .Flags = settings_.ShowErrorPrompt ? kErrorAskBank : kErrorNoFlags});
}

void TMasterABGMethods::AddCardSlip(int resultCode) {
    Slip.AddHeader();
    Slip.AddCentered("ID терм.: " + TerminalID);
    Slip.AddCentered("Торг. точка: " + MerchNumber);
    Slip.AddEmptyLine();
    AddCardLines(Slip, MomentText("dd.mm.yy", TransDate, TransTime), SlipNumber, IsKeyboardEntry(AuthorizationType),
                 GetMaskedCardNumber(), CardType);
    if (IsPINIdentification(AuthorizationType)) Slip.AddText("ПИН-код введён");
    Slip.AddEmptyLine();
    AddOperationSum(Slip, OperationType, Sum);
    Slip.AddTwoColumnsWrap("RRN: ", ReferenceNumber);
    Slip.AddEmptyLine();
    Slip.AddTwoColumns("КОД ОТВЕТА", ResponseCode + " " + answerText_);
    Slip.AddEmptyLine();
    if (resultCode == kResultOk) {
        Slip.AddTwoColumnsWrap("Код автор.: ", AuthCode);
        Slip.AddEmptyLine();
        AddSignature(Slip, "ПОДПИСЬ КЛИЕНТА");
        Slip.AddEmptyLine();
        AddSignature(Slip, "ПОДПИСЬ КАССИРА");
        Slip.AddFooter();
        return;
    }
    Slip.AddText("ОТКАЗАНО");
    if (resultCode == -10001 || resultCode == kResultTimeoutAfterRequest) Slip.AddText("ПОЗВОНИТЕ В БАНК");
    if (resultCode == -10047) Slip.AddText("ИЗЪЯТЬ КАРТУ");
    Slip.AddEmptyLine();
    AddSignature(Slip, "ПОДПИСЬ КАССИРА");
}

// ---- Payments for communication services

void TMasterABGMethods::RunPayment() {
    try {
        Slip.Clear();
        if (AuthState == TAuthState::Checked &&
            ShowMessageBox("Чек подписан клиентом?", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            throw EErrorDrv(kResultInterrupted);
        }
        WritePayment();
        client_->WaitForAnswer({.Message = AuthState == TAuthState::Prepared
                                               ? "Запрашивается разрешение платежа. Ожидание ответа. Подождите..."
                                               : "Производится начисление платежа. Ожидание ответа. Подождите...",
                                .Timeout = ResponseTimeout,
                                .FlagsWhenTaken = kErrorPrintSlip,
                                // Without its message the answer says nothing of the payment.
                                .AnswerCompanions = {FileName("$int_po$")}});
        ReadPayment();
        NeedAccount = false;
        StampTransaction();
    } catch (...) {
        // So that the slip of the failure is the confirmation's.
        ClearAuthState();
        throw;
    }
}

void TMasterABGMethods::WritePayment() {
    const bool first = AuthState == TAuthState::Prepared;
    if (!first && AuthState != TAuthState::Checked) throw EErrorDrv(kResultWrongSequence);
    const TOperatorProperties& chosen = payment_.Operator();
    FailingByDefaultWith(kResultFileError, [&] {
        if (first) {
            CheckSumHook();
            const int transmission = chosen.AccountTransmission;
            if (transmission != 0 && transmission != 1) {
                throw std::runtime_error("Некорректное значение формата передачи номера");
            }
            // A longer one would be cut, so another number paid; a separator would add fields.
            if (Account.size() > LongestAccount(transmission) || Account.find(kSiriusSeparator) != std::string::npos) {
                throw EErrorDrvProperty(kResultBadAccount);
            }
            phoneNumber_ = transmission == 0 ? Account : "";
            accountNumber_ = transmission == 1 ? Account : "";
            StampTransaction();
            esppCode_.clear();
            esppReceipt_.clear();
            esppTerminal_.clear();
            homeOperator_.clear();
            extraText_.clear();
        }
        // The second call posts what the customer signed for, whatever the host has written since.
        const TCharge& charge = payment_.Charge(first, GetSum());
        Sum = charge.Sum;
        Commission = charge.Commission;

        const std::string message = BuildSiriusMessage({.OperatorCode = chosen.Code,
                                                        .AccountNumber = accountNumber_,
                                                        .PhoneNumber = phoneNumber_,
                                                        .SessionNumber = sessionNumber_,
                                                        .EsppCode = esppCode_});
        const std::string record = WriteMasterPaymentRecord({
            .Stage = first ? TMasterPaymentStage::Permission : TMasterPaymentStage::Posting,
            .Sum = Sum,
            .TerminalNumber = Terminal(),
            .SessionNumber = sessionNumber_,
            .TerminalID = settings_.TerminalID,
            .MerchN = settings_.MerchN,
        });
        LogWriteMode("Создание файла запроса...");
        client_->WriteFile(FileName("$int_pi$"), message);
        client_->WriteRequest(record);
    });
}

void TMasterABGMethods::ReadPayment() {
    const bool first = AuthState == TAuthState::Prepared;
    LogWriteMode("Чтение файла ответа...");
    const auto [answer, sirius] = FailingWith(kResultFileError, [&] {
        const std::string record = client_->ReadAnswer(kABGRecordSize);
        std::string message;
        try {
            message = client_->ReadFile(FileName("$int_po$"));
        } catch (const std::exception&) {
            // An answer without its message.
        }
        return std::pair{ParseMasterPaymentResponse(record),
                         message.empty() ? TSiriusAnswer{} : ParseSiriusMessage(message)};
    });
    const auto take = [](std::string& field, const std::optional<std::string>& value) {
        if (value) field = *value;
    };
    take(accountNumber_, sirius.AccountNumber);
    take(phoneNumber_, sirius.PhoneNumber);
    take(esppTerminal_, sirius.EsppTerminal);
    take(homeOperator_, sirius.HomeOperator);
    take(extraText_, sirius.ExtraText);
    take(esppReceipt_, sirius.EsppReceipt);
    take(esppCode_, sirius.EsppCode);
    const std::string messageSession = sirius.Session.value_or("");
    if (first) sessionNumber_ = messageSession;
    client_->ArchiveAnswer();

    AuthCode = answer.AuthCode;
    answerText_ = answer.AnswerText;
    TerminalID = answer.TerminalID;
    MerchNumber = answer.MerchNumber;
    ResponseCode = answer.ResponseCode;
    MsgNumber = TransID = 0;
    CardNumber.clear();
    MerchCategoryCode.clear();
    MerchEngName.clear();
    MessageType.clear();
    Bonus = Discount = 0;
    StampTransaction();

    if (!answer.Approved) {
        RaiseProtocolError(
            kMasterABGErrors, ResponseCode,
            {.Extra = " " + answerText_, .Flags = settings_.ShowErrorPrompt ? kErrorAskBank : kErrorNoFlags});
    }
    const bool recordAgrees = answer.Session == sessionNumber_;
    const bool messageAgrees = messageSession == sessionNumber_;
    if (!recordAgrees && !messageAgrees) {
        throw EErrorDrv(kResultServerLinkError, {.Description = "Некорректный номер сессии"});
    }
    if (!messageAgrees)
        throw EErrorDrv(kResultServerLinkError, {.Description = "Некорректный номер сессии в SIRIUS-файле"});
    if (!recordAgrees)
        throw EErrorDrv(kResultServerLinkError, {.Description = "Некорректный номер сессии в ABG-файле"});
}

void TMasterABGMethods::AddPaymentSums(const char* sumLabel) {
    Slip.AddTwoColumnsWrap(sumLabel, RoublesText(Sum));
    Slip.AddTwoColumnsWrap("Телефон: ", phoneNumber_);
    Slip.AddTwoColumnsWrap("№ счета: ", accountNumber_);
}

void TMasterABGMethods::AddEsppLines() {
    if (!homeOperator_.empty()) Slip.AddTwoColumns("Дом. оператор", homeOperator_);
    if (!esppCode_.empty()) Slip.AddTwoColumns("ЕСПП код", esppCode_);
    if (!esppReceipt_.empty()) Slip.AddTwoColumns("ЕСПП чек", esppReceipt_);
    if (!esppTerminal_.empty() || !TerminalID.empty()) {
        Slip.AddTwoColumns("ЕСПП терм.", esppTerminal_ + "." + TerminalID);
    }
}

void TMasterABGMethods::AddPaymentSlip(int resultCode) {
    const bool confirmation = AuthState != TAuthState::Checked;
    Slip.AddHeader();
    Slip.AddCentered("Торг. точка: " + MerchNumber);
    Slip.AddEmptyLine();
    Slip.AddTwoColumnsWrap(MomentText("dd.mm.yy", TransDate, TransTime), "");
    if (confirmation) {
        Slip.AddText("Оплата наличными");
        Slip.AddEmptyLine();
        AddPaymentSums("Сумма");
        if (!extraText_.empty()) {
            Slip.AddEmptyLine();
            Slip.AddText(extraText_);
        }
    }
    if (resultCode == kResultOk && confirmation) {
        Slip.AddEmptyLine();
        AddEsppLines();
        Slip.AddEmptyLine();
        Slip.AddCentered("Подтвердите проведение платежа");
        Slip.AddEmptyLine();
        Slip.AddText("Операцию подтверждаю");
        Slip.AddEmptyLine();
        AddSignature(Slip, "ПОДПИСЬ КЛИЕНТА");
        Slip.AddFooter();
        AuthState = TAuthState::Checked;
        return;
    }
    if (resultCode == kResultOk) {
        Slip.AddText("Успешная транзакция");
        Slip.AddEmptyLine();
        Slip.AddCentered(payment_.Operator().Name);
        Slip.AddCentered("");
        AddPaymentSums("Услуги связи:");
        Slip.AddEmptyLine();
        AddEsppLines();
        Slip.AddEmptyLine();
        if (!extraText_.empty()) {
            Slip.AddText(extraText_);
            Slip.AddEmptyLine();
        }
        Slip.AddText("Операцию подтверждаю");
        Slip.AddEmptyLine();
        AddSignature(Slip, "ПОДПИСЬ КАССИРА");
        Slip.AddEmptyLine();
        AddSignature(Slip, "ПОДПИСЬ КЛИЕНТА");
        Slip.AddFooter();
        ClearAuthState();
        return;
    }
    Slip.AddEmptyLine();
    Slip.AddText("ОТКАЗАНО");
    if (resultCode == -10001 || resultCode == kResultTimeoutAfterRequest) Slip.AddText("ПОЗВОНИТЕ В БАНК");
    Slip.AddEmptyLine();
    AddSignature(Slip, "ПОДПИСЬ КАССИРА");
}

void TMasterABGMethods::CreateSlip(int resultCode) {
    AdvanceSlipCounter(resultCode, false, 99999);
    switch (TransType) {
        case TTransType::Sale:
        case TTransType::Refund:
        case TTransType::Void: return AddCardSlip(resultCode);
        case TTransType::ServicePayment: return AddPaymentSlip(resultCode);
        default: return;
    }
}

int TMasterABGMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kMasterABGErrors, responseCode);
}

// ---- The financial report

void TMasterABGMethods::BeginSystemReport() {
    if (!settings_.GenerateFinReport) return;
    CheckPaths();
    Conversation().CheckNoLeftovers();
    report_ =
        std::make_unique<TABGFinReport>(PathAC, PathDB, Format(".%.3d", Terminal()), TABGFinReport::TReference::With);
}

// The card report has no room for a payment for communication services: it has no expiry, and its type is two digits.
void TMasterABGMethods::AddToSystemReport() {
    if (RepTransType == TTransType::ServicePayment) return;
    if (report_ && ResponseCodeToResult(RepResponseCode) == kResultOk) report_->Add(*this);
}

void TMasterABGMethods::EndSystemReport() {
    if (const auto report = std::move(report_)) report->HandOver();
    ZeroSlipCounters();
}

void TMasterABGMethods::ResetState() {
    report_.reset();
    TMethodsAcquire::ResetState();
}
