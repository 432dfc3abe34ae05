#include "ActiveX/GPCProtocol/untGPCMethods.h"

#include "ActiveX/GPCProtocol/untGPCErrorConsts.h"
#include "ActiveX/GPCProtocol/untGPCExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "ActiveX/pinpad/fmuInputPINBlock.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/ui/Application.h"
#include "common/ui/KmxMessageBox.h"

namespace {

constexpr size_t kLongestReference = 9;
// Passed on to the PIN library, which alone knows what it means.
constexpr int kPINTimeout = 30;

// The client's flags: the request may still be withdrawn; the answer has been read; it could not be read.
constexpr char kWithdrawable[] = "$int__a$";
constexpr char kAnswerRead[] = "$int__c$";
constexpr char kAnswerUnread[] = "$int__n$";

}  // namespace

void TGPCMethods::SetReferenceNumber(const std::string& number) {
    if (number.size() > kLongestReference) throw EErrorDrvProperty(kResultBadReferenceNumber);
    TMethodsAcquire::SetReferenceNumber(number);
}

void TGPCMethods::SetRepReferenceNumber(const std::string& number) {
    if (number.size() > kLongestReference) throw EErrorDrvProperty(kResultBadReferenceNumber);
    TMethodsAcquire::SetRepReferenceNumber(number);
}

std::string TGPCMethods::FileName(const char* stem) const {
    return Format("%s.%.3d", stem, Terminal());
}

TFolderConversation TGPCMethods::Operation() const {
    return TFolderConversation({
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = FileName("$int__i$"),
        .Answer = FileName("$int__o$"),
        .AnswerSize = kGPCRecordSize,
        .Blocking = {FileName("$int__s$"), FileName("$int__t$")},
        .Flags = {FileName(kWithdrawable), FileName(kAnswerRead), FileName(kAnswerUnread)},
        .Identity = ABGIdentity,
        .ConcealRequest = ConcealGPCRecord,
        .ConcealAnswer = ConcealGPCRecord,
    });
}

TFolderConversation TGPCMethods::Settlement() const {
    return TFolderConversation({
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = FileName("$int__s$"),
        .Answer = FileName("$int__t$"),
        .AnswerSize = kGPCRecordSize,
        // The report's text belongs to the answer: the answer counts as ready only once a report that the client is
        // still writing is whole, and one of an earlier settlement that has not been printed stops the next.
        .Companions = {FileName("TrmSettl")},
        .Blocking = {FileName("$int__i$"), FileName("$int__o$")},
        .Flags = {FileName(kWithdrawable), FileName(kAnswerRead), FileName(kAnswerUnread)},
        // Its record places the type "S", the total and the terminal number as the operation's does: an answer of an
        // earlier close, and its report with it, are told by another total.
        .Identity = ABGIdentity,
    });
}

void TGPCMethods::PrepareOnLineAuthorization() {
    BeginPreparation({});
    CheckPaths();
    pinPad_.SetDllName(PathAC);
    workKeyFile_ = PathAC + FileName("workkey");
    client_ = Operation();
    client_->CheckNoLeftovers();
    client_->ClearArchive();

    ChooseCardEntry();
    EndPreparation({.ReaderEntry = IsReaderEntry(AuthorizationType),
                    .KeyboardEntry = IsKeyboardEntry(AuthorizationType),
                    .ReferenceNumber = TransType == TTransType::Void});
}

void TGPCMethods::DoOnLineAuthorization() {
    WriteRequest();
    client_->WaitForAnswer({.Message = "Производится авторизация. Подождите...",
                            .Timeout = ResponseTimeout,
                            .CancelCaption = "Прервать",
                            .OnCancel = [this](TFolderConversation::TWaiting& waiting) { Withdraw(waiting); }});
    ReadAnswer();
    ClearAuthState();
}

std::string TGPCMethods::GetPinBlock() {
    // A card's rule may name a working key of its own; the stored settings keep the user's.
    TPINPadParams pad = settings_.PINPadParams;
    pad.WorkKey = workKeyFile_;
    ChooseIdentification(pad);
    if (!IsPINIdentification(AuthorizationType)) return {};
    workKeyFile_ = PINPadWorkKey;

    // The library cannot be interrupted: the window only tells the cashier what is going on.
    TfrmInputPINBlock window;
    window.Button().SetEnabled(false);
    window.Show();
    ProcessMessages();
    return pinPad_.GetPinBlock(CardNumber, settings_.PINPadParams.PortNumber, kPINTimeout, GetSum(), workKeyFile_);
}

void TGPCMethods::WriteRequest() {
    const std::string pinBlock = GetPinBlock();
    const std::string record = FailingWith(kResultFileError, [&] {
        return WriteGPCRequest({
            .TransType = TransType,
            .AuthorizationType = AuthorizationType,
            .CardNumber = CardNumber,
            .CardExpDate = CardExpDate,
            .DataTrack2 = DataTrack2,
            .PINBlock = pinBlock,
            .Sum = GetSum(),
            .TerminalNumber = Terminal(),
            .Currency = Currency,
            .ReferenceNumber = ReferenceNumber,
        });
    });
    LogWriteMode("Создание файла запроса...");
    FailingByDefaultWith(kResultFileError, [&] {
        // First: a client quick to take the request then finds the flag to take away. Made after, the flag would say
        // of a request that the client has already taken that it may still be withdrawn.
        client_->CreateFlag(FileName(kWithdrawable));
        client_->WriteRequest(record);
    });
}

void TGPCMethods::Withdraw(TFolderConversation::TWaiting& waiting) const {
    // The client takes the flag away before it takes the request. A request that it has taken all the same is not
    // there to be renamed, and its answer is waited for.
    const bool withdrawable = FileExists(PathAC + FileName(kWithdrawable)) && !FileExists(client_->AnswerPath());
    if (!withdrawable || !waiting.Withdraw()) waiting.DisableCancel();
}

void TGPCMethods::FlagAnswerRead(const TFolderConversation& client) const {
    // The flag only lets the client take its answer away: the answer has decided all the same, and a cashier told
    // otherwise would repeat the operation. Without it the answer stays, and the next exchange fails with -2002 until
    // someone has looked at it. Nor is the answer flagged as unreadable, which it was not.
    const std::string flag = FileName(kAnswerRead);
    try {
        client.CreateFlag(flag);
    } catch (const std::exception& failure) {
        LogWriteMode("Не удалось создать файл " + flag + ", ответ в силе: " + failure.what());
    }
}

void TGPCMethods::ReadAnswer() {
    LogWriteMode("Чтение файла ответа...");
    TGPCResponse answer{};
    try {
        answer = ParseGPCResponse(client_->ReadAnswer(kGPCRecordSize));
        FlagAnswerRead(*client_);
    } catch (const std::exception& failure) {
        try {
            client_->CreateFlag(FileName(kAnswerUnread));
        } catch (const std::exception& flagFailure) {
            LogWriteMode(flagFailure.what());
        }
        throw EErrorDrv(kResultFileError, {.Extra = InParentheses(failure.what())});
    }
    // The client takes its answer away once it sees the flag.

    MsgNumber = answer.MsgNumber;
    TransDate = answer.TransDate;
    TransTime = answer.TransTime;
    AuthCode = answer.AuthCode;
    ReferenceNumber = answer.AuthCode;
    ResponseCode = answer.ResponseCode;
    CardType = answer.CardType;
    TerminalID = answer.TerminalID;
    MerchNumber = answer.MerchNumber;
    TransID = 0;
    ClearMerchantFields();
    Bonus = Discount = Commission = 0;

    if (!answer.Approved) RaiseProtocolError(kGPCErrors, ResponseCode);
}

void TGPCMethods::CreateSlip(int resultCode) {
    AdvanceSlipCounter(resultCode, false, 99999);
    Slip.AddHeader();
    Slip.AddCentered("ID терм.: " + TerminalID);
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

int TGPCMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kGPCErrors, responseCode);
}

// ---- The close of the bank day

void TGPCMethods::BeginSystemReport() {
    CheckPaths();
    const TFolderConversation client = Settlement();
    client.CheckNoLeftovers();
    client.ClearArchive();
    settlementTotal_ = 0;
}

void TGPCMethods::AddToSystemReport() {
    if (ResponseCodeToResult(RepResponseCode) != kResultOk) return;
    switch (RepOperationType) {
        case TOperationType::Payment:
        case TOperationType::CancelRefund: settlementTotal_ += ToKopecks(RepSum); break;
        case TOperationType::Refund:
        case TOperationType::CancelPayment: settlementTotal_ -= ToKopecks(RepSum); break;
        default: break;
    }
}

void TGPCMethods::EndSystemReport() {
    const TFolderConversation client = Settlement();
    LogWriteMode("Создание файла запроса...");
    FailingByDefaultWith(kResultFileError, [&] {
        client.CreateFlag(FileName(kWithdrawable));
        client.WriteRequest(WriteGPCSettlement(Terminal(), Currency, settlementTotal_));
    });
    client.WaitForAnswer(
        {.Message = "Производится закрытие банковской смены. Подождите...", .Timeout = ResponseTimeout});
    ReadSettlement(client);
    ZeroSlipCounters();
}

void TGPCMethods::PutReportAway(const std::string& report) const {
    const std::string path = PathAC + report;
    if (MoveFileExA(path.c_str(), (PathDB + report).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return;
    LogWriteMode(Format("Не удалось перенести %s в %s (%u)", report, PathDB, GetLastError()));
    if (!DeleteFileA(path.c_str())) LogWriteMode("Не удалось удалить " + report);
}

void TGPCMethods::ReadSettlement(const TFolderConversation& client) {
    LogWriteMode("Чтение файла ответа...");
    const std::string report = FileName("TrmSettl");
    bool agreed = false;
    try {
        agreed = ParseGPCSettlementResponse(client.ReadAnswer(kGPCRecordSize));
        FlagAnswerRead(client);
        if (FileExists(PathAC + report)) {
            Slip.AddText(GPCReportText(client.ReadFile(report)));
            // Printed once: one left behind would stop the next close of the day. It is kept in PathDB, until the
            // next close, should the slip be lost.
            PutReportAway(report);
        }
    } catch (const std::exception& failure) {
        try {
            client.CreateFlag(FileName(kAnswerUnread));
        } catch (const std::exception& flagFailure) {
            LogWriteMode(flagFailure.what());
        }
        throw EErrorDrv(kResultFileError, {.Extra = InParentheses(failure.what())});
    }

    ResponseCode = agreed ? "000" : "XXX";
    if (!agreed) {
        ShowMessageBox("При сверке итоговых сумм итоги на кассе не сошлись с итогами ПЦ", MB_OK | MB_ICONSTOP);
    }
}
