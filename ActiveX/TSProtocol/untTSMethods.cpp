#include "ActiveX/TSProtocol/untTSMethods.h"

#include <climits>

#include "ActiveX/TSProtocol/fmuTSShowProperties.h"
#include "ActiveX/TSProtocol/untTSErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"

namespace {

constexpr char kCodeSuccess[] = "00";
constexpr char kCodeBlank[] = "  ";
constexpr char kCodeNoSuchDocument[] = "B4";
constexpr char kCodeUnfinishedTransaction[] = "B9";
constexpr char kCodeBankTimeout[] = "TT";

constexpr unsigned kSlipAndShown = kErrorPrintSlip | kErrorAlreadyShown;

// ReferenceNumber holds these three with "/" between them.
struct TReference {
    std::string HostReference;
    std::string DocumentNumber;
    std::string AuthCode;
};

TReference SplitReference(const std::string& referenceNumber) {
    std::vector<std::string> parts = SplitByChars(referenceNumber, "/");
    parts.resize(3);
    return {parts[0], parts[1], parts[2]};
}

void RaiseIfBankTimedOut(const std::string& responseCode) {
    if (responseCode != kCodeBankTimeout) return;
    throw EErrorDrv(kResultBankUnreachable, {.Prompt = " ", .Extra = " ", .Flags = kSlipAndShown});
}

}  // namespace

TTSMethods::TTSMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    LogWriteMode("Объект Transaction Systems создан");
}

void TTSMethods::ApplySettings() {
    TMethodsAcquire::ApplySettings();
    counter_.emplace(GetSettingsKey(), "TransNum", 1, INT_MAX);
}

void TTSMethods::PrepareOnLineAuthorization() {
    BeginPreparation({});
    receipt_.clear();
    ChooseCardEntry();
    EndPreparation({.ReaderEntry = UsesTillReader() && TransType == TTransType::Sale,
                    .KeyboardEntry = AuthorizationType == TAuthorizationType::KeyboardSignature,
                    .ReferenceNumber = TransType != TTransType::Sale});
}

void TTSMethods::DoOnLineAuthorization() {
    ServiceOperator.clear();
    TTSAuthorization operation = DescribeOperation();
    // After a failure too: the host may want to cancel what it never got an answer to.
    const ScopeExit setReference(
        [this] { ReferenceNumber = Format("%s/%d/%s", hostReference_, SlipNumber, AuthCode); });

    TTSReply reply = Attempt(operation);
    if (ResponseCode == kCodeUnfinishedTransaction) {
        AutoCancel(operation.Header, reply.HostReference, reply.AuthCode);
        reply = Attempt(operation);
    }
    AdvanceCounter();
    RaiseIfDeclined(reply);
    ClearAuthState();
}

bool TTSMethods::UsesTillReader() const {
    return settings_.TypeCardReader == kTillReader && AuthorizationType == TAuthorizationType::ReaderSignature;
}

std::int64_t TTSMethods::Amount() const {
    switch (settings_.SummTransmission) {
        case TTSProperties::kInKopecks: return ToKopecks(GetSum());
        case TTSProperties::kInRoubles: return Round(GetSum());
        default: return 0;
    }
}

TTSHeader TTSMethods::Header() const {
    return {GetTerminalNumberInRange(1, 99), settings_.MerchantID, std::to_string(counter_.value().Value())};
}

TTSAuthorization TTSMethods::DescribeOperation() const {
    const TReference earlier = SplitReference(ReferenceNumber);
    TTSAuthorization operation{.TransType = TransType,
                               .Header = Header(),
                               .EarlierReference = earlier.HostReference,
                               .EarlierAuthCode = earlier.AuthCode,
                               .Amount = Amount(),
                               .Currency = Currency};
    if (TransType == TTransType::Void) operation.Header.DocumentNumber = earlier.DocumentNumber;
    // Only a sale asks for the track; another operation sends one only when the host has given it.
    if (UsesTillReader() && (TransType == TTransType::Sale || !DataTrack2.empty())) operation.Track2 = DataTrack2;
    if (AuthorizationType == TAuthorizationType::KeyboardSignature) {
        operation.TypedCard = {CardNumber, StrToDate(CardExpDate)};
    }
    return operation;
}

TTSReply TTSMethods::Attempt(TTSAuthorization& operation) {
    const bool cancellation = operation.TransType == TTransType::Void;
    SlipNumber = counter_.value().Value();
    if (!cancellation) operation.Header.DocumentNumber = std::to_string(SlipNumber);
    hostReference_.clear();
    AuthCode.clear();

    TTSReply reply = Authorize(operation);
    CardNumber = reply.CardNumber;
    // What the host does not know is as good as cancelled.
    if (cancellation && ResponseCode == kCodeNoSuchDocument) {
        ResponseCode = kCodeSuccess;
        reply.Approval = TTSApproval::Approved;
    }
    return reply;
}

void TTSMethods::AutoCancel(const TTSHeader& header, const std::string& hostReference, const std::string& authCode) {
    LogWriteMode("TTSMethods.AutoCancel");
    const TTSReply reply = Authorize({.TransType = TTransType::Void,
                                      .Header = header,
                                      .EarlierReference = hostReference,
                                      .EarlierAuthCode = authCode,
                                      .Currency = Currency});
    AdvanceCounter();
    if (ResponseCode != kCodeNoSuchDocument) RaiseIfDeclined(reply);
}

TTSReply TTSMethods::Authorize(const TTSAuthorization& authorization) {
    // Should this request get no answer, the previous one's must not pass for it.
    receipt_.clear();
    ResponseCode.clear();
    const TTSReply reply = link_.Authorize(BuildTSAuthRequest(authorization), ResponseTimeout);
    // A reply to another request belongs to another transaction, perhaps another customer's: none of it is kept.
    if (reply.Mismatch) {
        throw EErrorDrv(
            kResultServerLinkError,
            {.Extra = "Некорректные данные от сервера TRSYS. Повторный запрос таймаута.", .Flags = kErrorPrintSlip});
    }
    receipt_ = reply.ReceiptText;

    ResponseCode = reply.Approval == TTSApproval::Approved ? kCodeSuccess : reply.ResponseCode.value_or("");
    if (ResponseCode.empty() && reply.Approval == TTSApproval::NotStated) throw EErrorDrv(kResultServerLinkError);
    TransDate = DateToStr(reply.Date);
    TransTime = TimeToStr(reply.Time);
    MerchNumber = reply.MerchNumber;
    TerminalID = reply.TerminalID;
    AuthCode = reply.AuthCode;
    hostReference_ = reply.HostReference;
    RaiseIfBankTimedOut(ResponseCode);
    return reply;
}

void TTSMethods::ServiceExchange(const TTSRequest& request) {
    const TTSReply reply = link_.ServiceExchange(request, ResponseTimeout);
    receipt_ = reply.ReceiptText;
    ResponseCode = reply.ResponseCode.value_or(kCodeSuccess);
    if (ResponseCode == kCodeBlank) ResponseCode = kCodeSuccess;
    RaiseIfBankTimedOut(ResponseCode);
}

void TTSMethods::RaiseIfDeclined(const TTSReply& reply) const {
    if (reply.Approval == TTSApproval::Declined) {
        throw EErrorDrv(kResultOutsideError, {.Extra = " Отказано (" + ResponseCode + ")", .Flags = kSlipAndShown});
    }
    RaiseProtocolError(kTSErrors, ResponseCode, {.Flags = kErrorAlreadyShown});
}

void TTSMethods::AdvanceCounter() {
    try {
        counter_.value().Next();
    } catch (const EDriverError&) {
        // The bank has acted already, which a number that cannot be stored must not hide. The failure is in the log.
    }
}

void TTSMethods::CreateSlip(int) {
    Slip.Clear();
    AddReceipt(true);
}

void TTSMethods::AddReceipt(bool withTexts) {
    Slip.AddTextWithCuts(receipt_, settings_.CutSymbol, withTexts, "\n");
}

void TTSMethods::EndSystemReport() {
    ResponseCode.clear();
    ServiceExchange(BuildTSCloseRequest(Header()));
    if (ResponseCode == kCodeUnfinishedTransaction) {
        AutoCancel(Header(), {}, {});
        ServiceExchange(BuildTSCloseRequest(Header()));
    }
    AddReceipt(false);
    AdvanceCounter();
    RaiseProtocolError(kTSErrors, ResponseCode, {.Flags = kErrorAlreadyShown});
}

void TTSMethods::ServiceMenu() {
    Slip.Clear();
    ResponseCode.clear();
    ServiceExchange(BuildTSServiceRequest(Header()));
    AddReceipt(false);
    RaiseProtocolError(kTSErrors, ResponseCode);
}

void TTSMethods::PrepareProtocolForm(TfrmProtocolProp& form) {
    dynamic_cast<TfrmTSShowProperties&>(form).OnServiceMenu = [this] { ServiceMenu(); };
}

int TTSMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kTSErrors, responseCode);
}
