#include "ActiveX/ArcusProtocol/untArcusMethods.h"

#include "ActiveX/ArcusProtocol/untArcusErrorConsts.h"
#include "ActiveX/methods/untSlipBlocks.h"

namespace {

// A cancelled refund is paid again.
constexpr TCardTransTypes kTransTypes{.CancelRefund = TTransType::Sale};

}  // namespace

TArcusMethods::TArcusMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    Sum = 0.10;
    Currency = "643";
}

void TArcusMethods::LocateLibrary() {
    CheckPathAC();
    dll_.SetDllName(PathAC);
    dll_.SetArchiveFolder(PathDB);
}

void TArcusMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    LocateLibrary();
    AuthorizationType = TAuthorizationType::ReaderPIN;
    EndPreparation({.ReferenceNumber = TransType != TTransType::Sale});
}

void TArcusMethods::DoOnLineAuthorization() {
    printText_.clear();
    const TArcusAnswer answer = dll_.DoOperation({
        .TransType = TransType,
        .Amount = GetSum(),
        .Currency = Currency,
        .ReferenceNumber = ReferenceNumber,
    });
    printText_ = answer.SlipText;
    ReferenceNumber = answer.ReferenceNumber;
    AuthCode = answer.AuthCode;
    CardType = answer.CardType;
    TerminalID = answer.TerminalID;
    CardNumber = answer.CardNumber;
    // The terminal numbers no slips of ours.
    SlipNumber = MsgNumber;
    StampTransaction();
    MerchNumber.clear();
    ClearMerchantFields();
    ResponseCode = answer.ResultCode;
    Discount = Bonus = Commission = 0;
    // The terminal has acted: its reference is the host's way to the operation, slip or not.
    if (answer.SlipMissing) TArcusdll::RaiseSlipMissing();

    RaiseProtocolError(ArcusErrorTable, answer.ResultCode,
                       {.Extra = ": (" + answer.ResultCode + ") " + answer.Message,
                        .Flags = printText_.empty() ? kErrorNoFlags : kErrorPrintSlip});
    ClearAuthState();
}

void TArcusMethods::CreateSlip(int) {
    AddFramedText(Slip, printText_);
}

int TArcusMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(ArcusErrorTable, responseCode);
}

void TArcusMethods::RunServiceOperation(int code) {
    const TArcusOutcome outcome = dll_.ServiceOperation(code);
    ResponseCode = outcome.ResultCode;
    Slip.AddText(outcome.SlipText);
    RaiseProtocolError(ArcusErrorTable, outcome.ResultCode, {.Description = outcome.Message});
}

void TArcusMethods::BeginSystemReport() {
    LocateLibrary();
}

void TArcusMethods::EndSystemReport() {
    RunServiceOperation(settings_.CloseDayOpCode);
}

void TArcusMethods::BeginJournalReport() {
    LocateLibrary();
}

// After the host's own records.
void TArcusMethods::EndJournalReport() {
    RunServiceOperation(settings_.JournalOpCode);
}
