#include "ActiveX/BSPProtocol/untBSPMethods.h"

#include "ActiveX/BSPProtocol/untBSPErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untSlipBlocks.h"

using enum TOperationType;

namespace {

constexpr TOwnOperation kBalance[] = {{Balance, TTransType::Balance}};
constexpr TCardTransTypes kTransTypes{.Others = kBalance};

}  // namespace

void TBSPMethods::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {Payment, Refund, CancelPayment, CancelRefund, Balance});
}

void TBSPMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CheckPathAC();
    dll_.SetDllName(PathAC);
    AuthorizationType = TAuthorizationType::ReaderPIN;
    NeedSumm = OperationType != Balance;
    // Asked for also when the terminal reads the card: the host may hand it over all the same.
    EndPreparation({.ReaderEntry = true, .ReferenceNumber = TransType == TTransType::Void});
}

void TBSPMethods::DoOnLineAuthorization() {
    printText_.clear();
    const TBSPAnswer answer = dll_.DoOperation({
        .TransType = TransType,
        .Track2 = TillReadsCard() ? DataTrack2 : "",
        .Kopecks = ToKopecks(GetSum()),
        .PrinterSize = Slip.CharLineLength(),
        .TranData = ReferenceNumber,
    });
    printText_ = answer.PrintText;
    ReferenceNumber = answer.TranData;
    MsgNumber = SlipNumber = answer.TranNo;
    AuthCode = answer.AuthCode;
    StampTransaction();
    TerminalID.clear();
    MerchNumber.clear();
    ClearMerchantFields();
    ResponseCode = answer.ResultCode;
    Bonus = Discount = Commission = 0;

    RaiseProtocolError(BSPErrorTable, answer.ResultCode,
                       {.Description = answer.Message, .Flags = printText_.empty() ? kErrorNoFlags : kErrorPrintSlip});
    ClearAuthState();
}

void TBSPMethods::CreateSlip(int) {
    AddFramedText(Slip, printText_);
}

int TBSPMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(BSPErrorTable, responseCode);
}

void TBSPMethods::BeginSystemReport() {
    CheckPathAC();
    dll_.SetDllName(PathAC);
}

void TBSPMethods::EndSystemReport() {
    const TBSPOutcome outcome = dll_.CloseDay();
    ResponseCode = outcome.ResultCode;
    Slip.AddText(outcome.PrintText);
    RaiseProtocolError(BSPErrorTable, outcome.ResultCode, {.Description = outcome.Message});
}
