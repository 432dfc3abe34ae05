#include "ActiveX/STBProtocol/untSTBMethods.h"

#include "ActiveX/STBProtocol/untSTBErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxRegistry.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

constexpr TCardTransTypes kTransTypes{.CancelPayment = TTransType::Void, .CancelRefund = TTransType::Void};

// The shift's number goes with every request; a successful close moves it on.
constexpr char kSessionNumber[] = "SessionNumber";
constexpr int kLastSession = 9999;
constexpr int kLastReceipt = 9999;

}  // namespace

void TSTBMethods::SetECRReceiptNumber(int number) {
    if (number < 0 || number > kLastReceipt) throw EErrorDrvProperty(kResultBadECRReceiptNumber);
    TMethodsAcquire::SetECRReceiptNumber(number);
}

TSTBdll TSTBMethods::Exchange() {
    return {program_, PathAC, PathDB, ResponseTimeout};
}

void TSTBMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CheckPaths();
    Exchange().PrepareFiles();
    ChooseCardEntry();
    EndPreparation({.ReaderEntry = IsReaderEntry(AuthorizationType),
                    .KeyboardEntry = IsKeyboardEntry(AuthorizationType),
                    .ReferenceNumber = TransType == TTransType::Void});
}

void TSTBMethods::DoOnLineAuthorization() {
    chequeText_.clear();
    TSTBRequest request{
        .TransType = TransType,
        .Entry = AuthorizationType,
        .Track2 = DataTrack2,
        .CardNumber = CardNumber,
        .MaskedCardNumber = GetMaskedCardNumber(),
        .ExpDate = CardExpDate,
        .Kopecks = ToKopecks(GetSum()),
        .ShiftNumber = RegReadInteger(GetSettingsKey(), kSessionNumber, 1),
        .ReceiptNumber = ECRReceiptNumber,
        .Reference = ReferenceNumber,
    };
    request.PINBlock = EnterPINOnPad(settings_.PINPadParams);

    TDateTime moment;
    const TSTBAnswer answer = Exchange().Execute(request, moment);
    TransDate = DateToStr(moment);
    TransTime = TimeToStr(moment);
    ReferenceNumber = request.Reference;
    ResponseCode = answer.ResponseCode;
    chequeText_ = answer.ChequeText;
    SlipNumber = ECRReceiptNumber;
    TransID = 0;
    TakeCheque();
    MerchNumber.clear();
    ClearMerchantFields();
    Discount = Bonus = Commission = 0;

    RaiseProtocolError(STBErrorTable, ResponseCode,
                       {.Description = answer.Line1,
                        .Prompt = answer.Line2,
                        .Flags = chequeText_.empty() ? kErrorNoFlags : kErrorPrintSlip});
    ClearAuthState();
}

// What the host learns of the operation stands only in the bank's cheque.
void TSTBMethods::TakeCheque() {
    AuthCode = Trim(StrBetween(chequeText_, "КОД ПОДТВЕРЖДЕН.", "\r\n"));
    TerminalID = Trim(StrBetween(chequeText_, "ТЕРМ.", "\r\n"));
    CardType = CardNumber.empty() ? "" : Trim(StrBetweenLast(chequeText_, "\r\n", "\r\n" + CardNumber));
    MsgNumber = TryStrToInt(Trim(StrBetween(chequeText_, "НТ=", "КО"))).value_or(0);
}

void TSTBMethods::CreateSlip(int) {
    AddFramedText(Slip, chequeText_);
}

int TSTBMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(STBErrorTable, responseCode);
}

void TSTBMethods::BeginSystemReport() {
    CheckPaths();
    Exchange().PrepareFiles();
    closeDate_.reset();
}

void TSTBMethods::AddToSystemReport() {
    if (!closeDate_) closeDate_ = StrToDate(RepTransDate);
}

void TSTBMethods::EndSystemReport() {
    if (!closeDate_) throw EErrorDrv(kResultBadDeviceData);
    const int shift = RegReadInteger(GetSettingsKey(), kSessionNumber, 1);
    const TSTBAnswer answer = Exchange().CloseShift(shift, *closeDate_);
    ResponseCode = answer.ResponseCode;
    Slip.AddText(answer.ChequeText);
    RaiseProtocolError(STBErrorTable, ResponseCode, {.Description = answer.Line1, .Prompt = answer.Line2});
    RegWriteInteger(GetSettingsKey(), kSessionNumber, shift >= kLastSession ? 1 : shift + 1);
}
