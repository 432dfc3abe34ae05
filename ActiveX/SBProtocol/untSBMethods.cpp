#include "ActiveX/SBProtocol/untSBMethods.h"

#include "ActiveX/SBProtocol/untSBErrorConsts.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Text.h"

namespace {

constexpr int kBonusProgramme = 39;

// The library cancels nothing: a cancellation is the opposite operation.
constexpr TCardTransTypes kTransTypes{.CancelPayment = TTransType::Refund, .CancelRefund = TTransType::Sale};

void CheckApproved(const TSBAuthorization& answer) {
    const std::string extra = ": " + answer.Message;
    const unsigned slip = answer.ChequeText.empty() ? kErrorNoFlags : kErrorPrintSlip;
    RaiseProtocolError(SBErrorTable, std::to_string(answer.ErrorCode),
                       {.Extra = extra, .Flags = slip | kErrorAlreadyShown});
    if (answer.ResponseCode != "00" && Trim(answer.ResponseCode) != "0") {
        throw EErrorDrv(kResultOutsideError, {.Extra = extra, .Flags = slip});
    }
}

}  // namespace

int TSBMethods::GetBonusProtocol() const {
    return kBonusProgramme;
}

void TSBMethods::LocateLibrary() {
    CheckPathAC();
    dll_.SetDllName(PathAC);
}

void TSBMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    LocateLibrary();
    AuthorizationType = TAuthorizationType::ReaderPIN;
    EndPreparation({.ReaderEntry = TillReadsCard()});
}

void TSBMethods::DoOnLineAuthorization() {
    ReferenceNumber.clear();
    ClearMerchantFields();

    const TSBAuthorization answer = dll_.Authorize(TillReadsCard() ? DataTrack2 : "", TransType, GetSum());
    TakeAnswer(answer);
    CheckApproved(answer);
    ClearAuthState();
}

void TSBMethods::TakeAnswer(const TSBAuthorization& answer) {
    ResponseCode = answer.ResponseCode;
    chequeText_ = answer.ChequeText;
    AuthCode = answer.AuthCode;
    TransDate = DateToStr(answer.Moment);
    TransTime = TimeToStr(answer.Moment);
    CardNumber = answer.CardNumber;
    CardType = answer.CardType;
    SlipNumber = MsgNumber = answer.TransNumber;
    BonusCard = answer.BonusCard;
}

void TSBMethods::CreateSlip(int) {
    Slip.AddTextWithCuts(chequeText_, settings_.CutSymbol, true);
}

// A host's record holds the centre's "00" where the table has "0".
int TSBMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(SBErrorTable, StripLeadingZeros(Trim(responseCode)));
}

void TSBMethods::BeginSystemReport() {
    ResponseCode.clear();
    LocateLibrary();
}

void TSBMethods::EndSystemReport() {
    const TSBDayClose answer = dll_.CloseDay();
    ResponseCode = answer.ResponseCode;
    Slip.AddText(answer.ChequeText);
    RaiseProtocolError(SBErrorTable, ResponseCode, {.Flags = kErrorAlreadyShown});
}
