#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVMethods.h"

#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/base/untInpasUtils.h"
#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxLog.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"

namespace {

constexpr auto kRefund = static_cast<TTransType>(10);

}  // namespace

TPULSSAEMVMethods::TPULSSAEMVMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    link_.SetSettings(settings_);
    LogWriteMode("Объект INPAS PULSAR EMV создан");
}

void TPULSSAEMVMethods::ApplySettings() {
    TMethodsAcquire::ApplySettings();
    link_.SetSettings(settings_);
}

void TPULSSAEMVMethods::PrepareOnLineAuthorization() {
    BeginPreparation({.Refund = kRefund, .CancelRefund = static_cast<TTransType>(settings_.CancelAddTrans)});
    // The terminal reads the card: the host hands over none.
    AuthorizationType = TAuthorizationType::Terminal;
    EndPreparation({.ReferenceNumber = TransType != TTransType::Sale});
}

std::string TPULSSAEMVMethods::EarlierOpCode() const {
    if (TransType != TTransType::Void) return {};
    if (OperationType == TOperationType::CancelPayment) return "1";
    if (OperationType == TOperationType::CancelRefund) return "29";
    return {};
}

void TPULSSAEMVMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] { ClearAuthState(); });
    const TPulsarAnswer answer = link_.Authorize({
        .TransType = TransType,
        .Sum = GetSum(),
        .Currency = Currency,
        .MsgNumber = std::to_string(settings_.MsgNumberECR),
        .ReferenceNumber = ReferenceNumber,
        .TerminalID = settings_.TerminalID,
        .MerchNumber = settings_.MerchNumber,
        .EarlierOpCode = EarlierOpCode(),
        .Moment = Now(),
    });
    TakeAnswer(answer);
    // The server has counted this message, whatever it answered.
    settings_.MsgNumberECR = NextMessageNumber(settings_.MsgNumberECR);
    if (answer.Status == 1) return;
    RaiseProtocolError(kPULSSAEMVErrors, ResponseCode, {.Description = answer.HostText});
}

void TPULSSAEMVMethods::TakeAnswer(const TPulsarAnswer& answer) {
    TransDate = answer.TransDate();
    TransTime = answer.TransTime();
    CardNumber = answer.CardNumber;
    AuthCode = answer.AuthCode;
    ReferenceNumber = answer.ReferenceNumber();
    TerminalID = answer.TerminalID;
    ResponseCode = answer.ResponseCode;
    MsgNumber = answer.MsgNumber;
    extendedCode_ = answer.ExtendedCode;
    hostText_ = answer.HostText;
    slipReference_ = answer.AuthCode + ",," + answer.HostReference;
    slipFields_ = answer.SlipFields;
    signature_ = answer.Signature;
    TransID = 0;
    Discount = Bonus = Commission = 0;
    ServiceOperator.clear();
}

void TPULSSAEMVMethods::CreateSlip(int resultCode) {
    AdvanceSlipCounter(resultCode, false, 99999);
    Slip.AddHeader();
    const bool driverLines = settings_.TypeAddText == TPULSSAEMVProperties::kDriverAndHostLines;
    if (driverLines) AddDriverHead();
    Slip.AddTable(InpasListFields(slipFields_), ' ', "^");
    Slip.AddEmptyLine();
    if (driverLines) AddDriverTail(resultCode);
    if (resultCode == kResultOk) Slip.AddFooter();
}

void TPULSSAEMVMethods::AddDriverHead() {
    Slip.AddCentered("ID терм.: " + settings_.TerminalID);
    Slip.AddEmptyLine();
    if (SlipNumber != 0) Slip.AddCentered(Format("Операция № %.5d", SlipNumber));
    Slip.AddTwoColumnsWrap("Время проц.центра:", PulsarSlipMoment(TransDate, TransTime));
    if (IsKeyboardEntry(AuthorizationType)) Slip.AddText("Клавиат. ввод карты");
    if (IsReaderEntry(AuthorizationType)) Slip.AddText("Ввод карты ридером");
    Slip.AddTwoColumnsWrap("Номер карты:", GetMaskedCardNumber());
    Slip.AddEmptyLine();
}

void TPULSSAEMVMethods::AddDriverTail(int resultCode) {
    AddOperationSum(Slip, OperationType, Sum);
    Slip.AddEmptyLine();
    const bool hostSpoke = !Trim(hostText_).empty();
    if (hostSpoke) {
        Slip.AddWrappedCentered(hostText_);
    } else {
        Slip.AddCentered(resultCode == kResultOk ? "ОДОБРЕНО" : "ОТКАЗАНО");
    }
    Slip.AddEmptyLine();
    if (resultCode != kResultOk) {
        Slip.AddTwoColumnsWrap("КОД ОТВЕТА", ResponseCode + "," + extendedCode_);
        return;
    }
    Slip.AddTwoColumnsWrap("Код авторизации: ", AuthCode);
    Slip.AddTwoColumnsWrap("Ссыл. номер: ", slipReference_);
    Slip.AddTwoColumnsWrap("КОД ОТВЕТА", ResponseCode + "," + extendedCode_);
    Slip.AddEmptyLine();
    if (signature_) {
        AddSignature(Slip, "ПОДПИСЬ КАССИРА");
        Slip.AddEmptyLine();
        AddSignature(Slip, "ПОДПИСЬ КЛИЕНТА");
    } else if (!hostSpoke) {
        Slip.AddCentered("ПИН ВВЕДЕН");
    }
}

int TPULSSAEMVMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kPULSSAEMVErrors, responseCode);
}
