#include "ActiveX/GCProtocol/untGCMethods.h"

#include "ActiveX/GCProtocol/untGCErrorConsts.h"
#include "common/rtl/ScopeExit.h"

namespace {

// The program cancels nothing: a cancellation is the opposite operation.
constexpr TCardTransTypes kTransTypes{.CancelPayment = TTransType::Refund, .CancelRefund = TTransType::Sale};

}  // namespace

void TGCMethods::LocateProgram() {
    CheckPaths();
    dll_.SetPaths(PathAC, PathDB);
    dll_.PrepareFiles();
}

void TGCMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    LocateProgram();
    // The program reads the card itself, so the frame takes no card data from the host.
    AuthorizationType = TAuthorizationType::Terminal;
    EndPreparation({});
}

void TGCMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] { ClearAuthState(); });
    chequeText_.clear();
    const TGCAnswer answer = dll_.Execute(ResponseTimeout, {.Code = static_cast<int>(TransType),
                                                            .Amount = GetSum(),
                                                            .CardText = DataTrack2,
                                                            .CardError = kResultBadTrack2,
                                                            .AddParam = settings_.AddParam});
    TransDate = answer.TransDate;
    TransTime = answer.TransTime;
    AuthCode = answer.AuthCode;
    CardNumber = answer.CardNumber;
    TransID = answer.TransID;
    SlipNumber = MsgNumber = answer.MsgNumber;
    ResponseCode = answer.ResponseCode;
    chequeText_ = answer.ChequeText;
    TerminalID.clear();
    CardType = "GC";
    MerchNumber.clear();
    ReferenceNumber.clear();
    ClearMerchantFields();
    // The bank's program reports them, but a bank card gets no discount or bonus of the shop's.
    Discount = Bonus = Commission = 0;

    RaiseProtocolError(GCErrorTable, ResponseCode,
                       {.Description = answer.Message, .Flags = chequeText_.empty() ? kErrorNoFlags : kErrorPrintSlip});
}

void TGCMethods::CreateSlip(int) {
    AddFramedText(Slip, chequeText_);
}

int TGCMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(GCErrorTable, responseCode);
}

void TGCMethods::BeginSystemReport() {
    ResponseCode.clear();
    LocateProgram();
}

void TGCMethods::EndSystemReport() {
    const TGCDayClose answer = dll_.CloseDay(ResponseTimeout);
    ResponseCode = answer.ResponseCode;
    chequeText_ = answer.ChequeText;
    // A failed close still prints what the program said about it.
    Slip.AddText(chequeText_);
    RaiseProtocolError(GCErrorTable, ResponseCode, {.Description = answer.Message});
}
