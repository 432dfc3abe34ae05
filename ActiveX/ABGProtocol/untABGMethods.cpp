#include "ActiveX/ABGProtocol/untABGMethods.h"

#include "ActiveX/ABGProtocol/untABGErrorConsts.h"
#include "ActiveX/methods/untABGAnswer.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

namespace {

constexpr TCardTransTypes kWithVoid;
constexpr TCardTransTypes kWithReversal{.CancelPayment = TTransType::SaleReversal,
                                        .CancelRefund = TTransType::RefundReversal};

}  // namespace

void TABGMethods::PrepareOnLineAuthorization() {
    const bool byReversal = settings_.CancelTrans == TABGProperties::kCancelByReversal;
    BeginPreparation(byReversal ? kWithReversal : kWithVoid);
    const bool cancellation = IsABGCancellation(TransType);
    if (cancellation && !byReversal && settings_.CancelTrans != TABGProperties::kCancelByVoid) {
        throw EErrorDrv(kResultBadSettings);
    }

    CheckPaths();
    client_ = Conversation();
    client_->CheckNoLeftovers();
    client_->ClearArchive();

    ChooseCardEntry();
    EndPreparation({.ReaderEntry = IsReaderEntry(AuthorizationType),
                    .KeyboardEntry = IsKeyboardEntry(AuthorizationType),
                    .ReferenceNumber = cancellation});
}

void TABGMethods::DoOnLineAuthorization() {
    WriteRequest();
    client_->WaitForAnswer({.Message = "Производится авторизация. Подождите...", .Timeout = ResponseTimeout});
    ReadAnswer();
    ClearAuthState();
}

TFolderConversation TABGMethods::Conversation() const {
    return TFolderConversation({
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = Format("$int__i$.%.3d", Terminal()),
        .Answer = Format("$int__o$.%.3d", Terminal()),
        .Temporary = Format("kelvor%.3d.tmp", Terminal()),
        .AnswerSize = kABGRecordSize,
        .Identity = ABGIdentity,
        .ConcealRequest = [](std::string& record) { ConcealABGRecord(record); },
        .ConcealAnswer = [](std::string& record) { ConcealABGRecord(record); },
    });
}

void TABGMethods::WriteRequest() {
    const std::string pinBlock = EnterPINOnPad(settings_.PINPadParams);
    const std::string record = FailingWith(kResultFileError, [&] {
        return WriteABGRequest({
            .TransType = TransType,
            .AuthorizationType = AuthorizationType,
            .CardNumber = CardNumber,
            .CardExpDate = CardExpDate,
            .DataTrack2 = DataTrack2,
            .PINBlock = pinBlock,
            .Sum = GetSum(),
            .CancellationKey = ReferenceNumber,
            .TerminalNumber = Terminal(),
        });
    });
    LogWriteMode("Создание файла запроса...");
    FailingByDefaultWith(kResultFileError, [&] {
        client_->WriteRequest(settings_.CodePage == TABGProperties::kDos866 ? AnsiToOemStr(record) : record);
    });
}

void TABGMethods::ReadAnswer() {
    LogWriteMode("Чтение файла ответа...");
    const TABGResponse answer = FailingWith(kResultFileError, [&] {
        const std::string record = client_->ReadAnswer(kABGRecordSize);
        return ParseABGResponse(settings_.CodePage == TABGProperties::kDos866 ? OemToAnsiStr(record) : record);
    });
    LogWriteMode("Удаление файла ответа...");
    client_->ArchiveAnswer();

    TakeABGAnswer(*this, answer);
    ReferenceNumber = IsABGCancellation(TransType) ? "" : answer.CancellationKey;
    ClearMerchantFields();

    if (answer.Approved) return;
    RaiseProtocolError(
        kABGErrors, ResponseCode,
        {.Extra = " " + answer.AnswerText, .Flags = settings_.ShowErrorPrompt ? kErrorAskBank : kErrorNoFlags});
}

void TABGMethods::CreateSlip(int resultCode) {
    AdvanceSlipCounter(resultCode, false, 99999);
    Slip.AddHeader();
    Slip.AddCentered("ID терм.: " + TerminalID);
    Slip.AddCentered(Format("Номер раб. места: %d", TerminalNumber));
    Slip.AddEmptyLine();
    AddCardLines(Slip, MomentText("dd.mm.yy", TransDate, TransTime), SlipNumber, IsKeyboardEntry(AuthorizationType),
                 GetMaskedCardNumber(), CardType);
    Slip.AddEmptyLine();
    AddOperationSum(Slip, OperationType, Sum);
    if (resultCode == kResultOk) {
        AddApproval(Slip, AuthCode);
    } else {
        AddRefusal(Slip, ResponseCode);
    }
}

std::string TABGMethods::GetCardNumber() const {
    return settings_.AlwaysHideCard ? GetMaskedCardNumber() : CardNumber;
}

int TABGMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kABGErrors, responseCode);
}

void TABGMethods::BeginSystemReport() {
    if (!settings_.GenerateFinReport) return;
    CheckPaths();
    Conversation().CheckNoLeftovers();
    report_ = std::make_unique<TABGFinReport>(PathAC, PathDB, Format(".%.3d", Terminal()));
}

void TABGMethods::AddToSystemReport() {
    if (report_ && ResponseCodeToResult(RepResponseCode) == kResultOk) report_->Add(*this);
}

void TABGMethods::EndSystemReport() {
    if (const auto report = std::move(report_)) report->HandOver();
    ZeroSlipCounters();
}

void TABGMethods::ResetState() {
    report_.reset();
    TMethodsAcquire::ResetState();
}
