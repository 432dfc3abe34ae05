#include "ActiveX/RSBProtocol/untRSBMethods.h"

#include "ActiveX/RSBProtocol/untRSBErrorConsts.h"
#include "ActiveX/base/untMessageFields.h"
#include "common/rtl/ScopeExit.h"

namespace {

constexpr TCardTransTypes kTransTypes{.Payment = TTransType::PacketSale,
                                      .Refund = TTransType::PacketRefund,
                                      .CancelPayment = TTransType::PacketVoid,
                                      .CancelRefund = TTransType::PacketVoid};

}  // namespace

void TRSBMethods::CreateServer() {
    server_.reset();
    switch (settings_.TcpCom) {
        case TRSBProperties::kTcp: server_ = std::make_unique<TRSBTCP>(settings_); break;
        case TRSBProperties::kSerial: server_ = std::make_unique<TRSBRS232>(settings_); break;
        default: throw EErrorDrv(kResultBadSettings);
    }
}

// The line is made once the base has undone the preparation before, so that a line that cannot be made leaves none
// prepared.
void TRSBMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CreateServer();
    EndPreparation({});
}

void TRSBMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] { ClearAuthState(); });
    if (!server_) throw EErrorDrv(kResultNotPrepared);
    TransID = settings_.MsgNumberECR;
    TerminalID = settings_.TerminalID;
    const TRSBAnswer answer = server_->Authorize(ResponseTimeout, static_cast<std::uint8_t>(TransType), GetSum());
    ResponseCode = answer.ResponseCode;
    AuthCode = answer.AuthCode;
    for (std::string* field : {&Currency, &CardNumber, &ReferenceNumber, &CardType, &DataTrack2, &MerchNumber}) {
        field->clear();
    }
    ClearMerchantFields();
    SlipNumber = 0;
    Discount = Bonus = Commission = 0;
    settings_.MsgNumberECR = NextMessageNumber(settings_.MsgNumberECR);

    // A refusal may come with the response code "0", so the result byte decides alone.
    if (answer.Result == 1) return;
    throw EErrorDrv(kResultOutsideError, {.Description = answer.ResultText + InParentheses(ResponseCode)});
}

int TRSBMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kRSBErrors, responseCode);
}

void TRSBMethods::EndSystemReport() {
    CreateServer();
    ZeroSlipCounters();
    server_->CloseShift();
    settings_.MsgNumberECR = NextMessageNumber(settings_.MsgNumberECR);
}
