#include "ActiveX/GPNProtocol/untGPNMethods.h"

#include <climits>

#include "ActiveX/GPNProtocol/untGPNErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"

namespace {

// The library's operation codes.
enum TGPNOperation { kPayment = 1, kCancellation = 2, kRefund = 3, kDayClose = 4 };

constexpr int kNotFound = -10032;

}  // namespace

void TGPNMethods::ApplySettings() {
    TMethodsAcquire::ApplySettings();
    documents_.emplace(GetSettingsKey(), "GPNDocNumber", 1, INT_MAX);
}

void TGPNMethods::PrepareOnLineAuthorization() {
    // The library needs no transaction type, so the host's stays as it is.
    BeginPreparation({TransType, TransType, TransType, TransType});
    CheckPathAC();
    dll_.SetDllName(PathAC);
    documents_.value().Next();
    AuthorizationType = TAuthorizationType::ReaderPIN;
    receipt_.clear();
    // A refund first asks the bank to cancel the operation of this reference.
    EndPreparation({.ReferenceNumber = OperationType == TOperationType::Refund});
}

// Terminal, operation, amount in kopecks, and the document number or the reference of the operation it undoes.
std::string TGPNMethods::Request(int operation, double amount, const std::string& last) const {
    return std::to_string(GetTerminalNumberInRange(1, 99)) + ' ' + std::to_string(operation) + ' ' +
           std::to_string(ToKopecks(amount)) + ' ' + last;
}

void TGPNMethods::DoOnLineAuthorization() {
    const std::string document = std::to_string(documents_.value().Value());
    switch (OperationType) {
        case TOperationType::Payment:
            CardType = "1";
            TakeAnswer(dll_.Authorize(Request(kPayment, GetSum(), document)));
            break;
        case TOperationType::Refund:
            CardType = "3";
            try {
                TakeAnswer(dll_.Authorize(Request(kCancellation, GetSum(), ReferenceNumber)));
            } catch (const EErrorDrv& error) {
                // The bank holds no such operation to cancel: the money goes back as a refund of its own.
                if (error.Code != kNotFound) throw;
                TakeAnswer(dll_.Authorize(Request(kRefund, GetSum(), document)));
            }
            break;
        case TOperationType::CancelPayment:
        case TOperationType::CancelRefund:
            CardType = "2";
            TakeAnswer(dll_.Authorize(Request(kCancellation, GetSum(), ReferenceNumber)));
            break;
        default: throw EErrorDrvProperty(kResultBadOperationType);
    }
    TransID = MsgNumber = 0;
    MerchNumber.clear();
    MerchCategoryCode.clear();
    MerchEngName.clear();
    ServiceOperator.clear();
    Discount = Bonus = Commission = 0;
    ClearAuthState();
}

void TGPNMethods::TakeAnswer(const TGPNAuthorization& answer) {
    receipt_ = answer.Receipt;
    TerminalID = answer.TerminalID;
    MessageType = answer.MessageType;
    CardNumber = answer.CardNumber;
    TransDate = answer.TransDate;
    TransTime = answer.TransTime;
    ResponseCode = answer.ResponseCode;
    AuthCode = answer.AuthCode;
    ReferenceNumber = answer.ReferenceNumber;
}

void TGPNMethods::CreateSlip(int) {
    if (receipt_.empty()) return;
    Slip.AddHeader();
    Slip.AddText(receipt_);
    Slip.AddFooter();
}

int TGPNMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(GPNErrorTable, responseCode);
}

void TGPNMethods::BeginSystemReport() {
    reportTotal_ = 0;
    CheckPathAC();
    dll_.SetDllName(PathAC);
}

void TGPNMethods::AddToSystemReport() {
    reportTotal_ += RepSum;
}

void TGPNMethods::EndSystemReport() {
    // The bank closes the day with the total of every record that the host kept, whatever its operation.
    Slip.AddText(dll_.Settle(Request(kDayClose, reportTotal_, std::to_string(documents_.value().Value()))));
}
