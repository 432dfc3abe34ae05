#include "ActiveX/EXPOProtocol/untEXPOMethods.h"

#include "ActiveX/EXPOProtocol/untEXPOErrorConsts.h"
#include "ActiveX/EXPOProtocol/untEXPOExchFile.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxLog.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"

namespace {

// Refunds go out as cancellations, and cancelled refunds as sales.
constexpr TCardTransTypes kTransTypes{.Refund = TTransType::Void, .CancelRefund = TTransType::Sale};

constexpr size_t kLongestReference = 20;

std::string ControlFile(int terminal) {
    return Format("$int__c$.%.3d", terminal);
}

// Tells the client that its answer has been taken, also one that came late and was filed apart: it waits for this
// before it takes the next request. One that it has not removed yet is replaced: the answer is read and filed, so the
// control file cannot turn it into a failure.
void Confirm(const TFolderConversation& client, int terminal) {
    try {
        client.WriteFile(ControlFile(terminal), "Control", TFolderConversation::TExisting::Replaced);
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
}

}  // namespace

void TEXPOMethods::SetReferenceNumber(const std::string& number) {
    if (number.size() > kLongestReference) throw EErrorDrvProperty(kResultBadReferenceNumber);
    TMethodsAcquire::SetReferenceNumber(number);
}

void TEXPOMethods::SetRepReferenceNumber(const std::string& number) {
    if (number.size() > kLongestReference) throw EErrorDrvProperty(kResultBadReferenceNumber);
    TMethodsAcquire::SetRepReferenceNumber(number);
}

void TEXPOMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CheckPaths();
    client_.emplace(TFolderConversation::TFiles{
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = Format("$int__i$.%.3d", Terminal()),
        .Answer = Format("$int__o$.%.3d", Terminal()),
        .AnswerSize = kEXPORecordSize,
        .Identity = ABGIdentity,
        .ConcealRequest = ConcealEXPORecord,
        .ConcealAnswer = ConcealEXPORecord,
        .OnLateAnswerTaken = [terminal = Terminal()](const TFolderConversation& client) { Confirm(client, terminal); },
    });
    client_->CheckNoLeftovers();
    client_->ClearArchive();

    ChooseCardEntry();
    EndPreparation({.ReaderEntry = IsReaderEntry(AuthorizationType),
                    .KeyboardEntry = IsKeyboardEntry(AuthorizationType),
                    .ReferenceNumber = TransType != TTransType::Sale});
}

void TEXPOMethods::DoOnLineAuthorization() {
    WriteRequest();
    client_->WaitForAnswer({.Message = "Производится авторизация. Подождите...", .Timeout = ResponseTimeout});
    ReadAnswer();
    ClearAuthState();
}

void TEXPOMethods::WriteRequest() {
    const std::string pinBlock = EnterPINOnPad(settings_.PINPadParams);
    const std::string record = FailingWith(kResultFileError, [&] {
        return WriteEXPORequest({
            .Card = {.TransType = TransType,
                     .AuthorizationType = AuthorizationType,
                     .CardNumber = CardNumber,
                     .CardExpDate = CardExpDate,
                     .DataTrack2 = DataTrack2,
                     .Sum = GetSum(),
                     .TerminalNumber = Terminal()},
            .PINBlock = pinBlock,
            .ReferenceNumber = ReferenceNumber,
        });
    });
    LogWriteMode("Создание файла запроса...");
    FailingByDefaultWith(kResultFileError, [&] { client_->WriteRequest(record); });
}

void TEXPOMethods::ReadAnswer() {
    LogWriteMode("Чтение файла ответа...");
    const TEXPOResponse answer =
        FailingWith(kResultFileError, [&] { return ParseEXPOResponse(client_->ReadAnswer(kEXPORecordSize)); });
    client_->ArchiveAnswer();
    Confirm(*client_, Terminal());

    if (IsReaderEntry(AuthorizationType)) CardNumber = answer.Card.CardNumber;
    CardType = answer.Card.CardType;
    ResponseCode = answer.Card.ResponseCode;
    AuthCode = answer.Card.AuthCode;
    TransDate = answer.Card.TransDate;
    TransTime = answer.Card.TransTime;
    TransID = answer.Card.TransID;
    MsgNumber = answer.Card.MsgNumber;
    SlipNumber = MsgNumber;
    TerminalID = answer.Card.TerminalID;
    ReferenceNumber = answer.ReferenceNumber;
    answerCode_ = answer.AnswerCode;
    ClearMerchantFields();

    if (!answer.Card.Approved) RaiseProtocolError(kEXPOErrors, ResponseCode, {.Extra = " " + answer.AnswerText});
}

void TEXPOMethods::CreateSlip(int resultCode) {
    AdvanceSlipCounter(resultCode, false, 99999);
    // A refusal has no number of ours, but the client's.
    if (resultCode != kResultOk) SlipNumber = MsgNumber;
    Slip.AddHeader();
    Slip.AddTwoColumnsWrap("MCC: " + settings_.MSS, Format("Касса: %d", TerminalNumber));
    if (SlipNumber == 0) {
        Slip.AddTwoColumnsWrap(FormatDateTime("dd.mm.yy", StrToDate(TransDate)),
                               FormatDateTime("hh:nn:ss", StrToTime(TransTime)));
    } else {
        Slip.AddTwoColumnsWrap(MomentText("dd.mm.yy", TransDate, TransTime), SlipNumberText(SlipNumber));
    }
    Slip.AddTwoColumnsWrap("ID терм.: ", TerminalID);
    Slip.AddTwoColumnsWrap("Рег. номер: ", ReferenceNumber);
    if (resultCode == kResultOk) Slip.AddTwoColumnsWrap("Код авториз.: ", AuthCode);
    Slip.AddEmptyLine();
    Slip.AddCentered(IsKeyboardEntry(AuthorizationType) ? "Клавиат. ввод карты" : "Ввод карты ридером");
    Slip.AddTwoColumnsWrap(GetMaskedCardNumber(), CardType);
    Slip.AddEmptyLine();
    AddOperationSum(Slip, OperationType, Sum);
    if (resultCode != kResultOk) return AddRefusal(Slip, answerCode_);
    Slip.AddEmptyLine();
    Slip.AddCentered("ОПЕРАЦИЮ ПОДТВЕРЖДАЮ");
    Slip.AddEmptyLine();
    Slip.AddTwoColumnsWrap("КОД ОТВЕТА", answerCode_);
    Slip.AddEmptyLine();
    AddSignature(Slip, "ПОДПИСЬ КЛИЕНТА");
    Slip.AddFooter();
}

int TEXPOMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kEXPOErrors, responseCode);
}
