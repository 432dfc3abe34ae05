#include "ActiveX/PTSProtocol/untPTSMethods.h"

#include "ActiveX/PTSProtocol/untPTSErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/ui/KmxWaitForm.h"

TPTSMethods::TPTSMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    Sum = 1.0;
    Currency = "RUR";
}

void TPTSMethods::LocateLibrary() {
    CheckPathAC();
    dll_.SetDllName(PathAC);
}

void TPTSMethods::PrepareOnLineAuthorization() {
    // A cancelled refund is paid again.
    BeginPreparation({.Refund = static_cast<TTransType>(settings_.RefundTrans), .CancelRefund = TTransType::Sale});
    // A refund goes as the terminal's refund or as its cancellation; any other type, a sale among them, would make
    // it something else.
    if (OperationType == TOperationType::Refund && TransType != TTransType::Refund && TransType != TTransType::Void) {
        throw EErrorDrvProperty(kResultBadTransType);
    }
    LocateLibrary();
    AuthorizationType = TAuthorizationType::ReaderPIN;
    const bool original = TransType == TTransType::Refund || TransType == TTransType::Void;
    EndPreparation({.ReaderEntry = TillReadsCard(), .ReferenceNumber = original && TillReadsCard()});
}

void TPTSMethods::DoOnLineAuthorization() {
    // So that an early failure shows nothing of the operation before.
    message_.clear();
    printText_.clear();
    const TPTSAnswer answer = [&] {
        const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
        wait->SetMessage("Производится авторизация. Подождите...");
        return dll_.DoOperation({.TransType = TransType,
                                 .Kopecks = ToKopecks(GetSum()),
                                 .OwnReader = TillReadsCard(),
                                 .Track2 = DataTrack2,
                                 .ReferenceNumber = ReferenceNumber},
                                Line());
    }();
    printText_ = answer.PrintText;
    message_ = answer.Message;
    extraText_ = answer.ExtraText;
    AuthCode = answer.AuthCode;
    CardType.clear();
    TerminalID = answer.TerminalID;
    CardNumber = answer.CardNumber;
    // The terminal's reference, which a later refund or cancellation sends back.
    ReferenceNumber = answer.ReferenceNumber;
    SlipNumber = MsgNumber;
    StampTransaction();
    MerchNumber.clear();
    ClearMerchantFields();
    ResponseCode = answer.ResultCode;
    Discount = Bonus = Commission = 0;

    RaiseProtocolError(PTSErrorTable, answer.ResultCode,
                       {.Extra = message_, .Flags = printText_.empty() ? kErrorNoFlags : kErrorPrintSlip});
    ClearAuthState();
}

void TPTSMethods::CreateSlip(int) {
    AddFramedText(Slip, printText_);
}

int TPTSMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(PTSErrorTable, responseCode);
}

void TPTSMethods::BeginSystemReport() {
    LocateLibrary();
}

void TPTSMethods::EndSystemReport() {
    const TPTSOutcome outcome = dll_.CloseDay(Line());
    ResponseCode = outcome.ResultCode;
    Slip.AddText(outcome.PrintText);
    RaiseProtocolError(PTSErrorTable, outcome.ResultCode);
}

void TPTSMethods::BeginJournalReport() {
    CheckPathAC();
}
