#include "ActiveX/PinPayProtocol/untPinPayConfirmation.h"

#include "ActiveX/PinPayProtocol/untPinPaySlips.h"
#include "common/rtl/Format.h"

void TPinPayConfirmation::Reset() {
    pendingSlip_.Clear();
    commitHistory_.clear();
}

void TPinPayConfirmation::CommitPayment() {
    LogWriteMode("Commit payment...");
    const std::string id = context_.Methods.ServicePayID;
    if (const auto tried = commitHistory_.find(id); tried != commitHistory_.end()) {
        if (tried->second != kResultOk) throw EErrorDrv(tried->second);
        return;
    }
    try {
        Commit();
        commitHistory_[id] = kResultOk;
    } catch (const EErrorDrv& error) {
        commitHistory_[id] = error.Code;
        throw;
    }
}

void TPinPayConfirmation::Commit() try {
    TCustomMethods& methods = context_.Methods;
    TPinPayGateway& gateway = context_.Gateway;
    const auto payment = ParseServicePayID(methods.ServicePayID);
    if (!payment) throw EErrorDrv(kResultBadServicePayID);
    TakePayment(*payment);

    LogWriteMode("Create cashContext...");
    const auto request = gateway.PayGate.CreateObject<PaymentCommit>();
    request.SetSessionNumber(std::to_string(methods.ECRSessionNumber));
    request.SetReceiptNumber(std::to_string(methods.ECRReceiptNumber));
    request.SetCashier(methods.Cashier);
    LogWriteMode("Create commitPayment...");
    context_.SetServerTime(gateway.GetConnection().CommitPayment(payment->PaymentID, request).ServerTime());

    pendingSlip_.SetCharLineLength(methods.Slip.CharLineLength());
    AddConfirmationSlip(pendingSlip_, gateway.GetTerminalInfo(), *payment, context_.Moment());
    SetAnswer();
    if (methods.ChequePrint) chequeInfo_.push_back(*payment);
    context_.Host.RequestRegisterTransaction();
    LogWriteMode("Commit payment complete");
} catch (const EErrorDrv&) {
    throw;
} catch (const EOleException& error) {
    LogWriteMode(Format("OleException: %s", error.what()));
    throw EErrorDrv(kResultOutsideError, {.Extra = Format(": %s", error.what())});
} catch (const std::exception& failure) {
    LogWriteMode(Format("Exception: %s", failure.what()));
    throw EErrorDrv(kResultLibraryError, {.Extra = Format(": %s", failure.what())});
}

void TPinPayConfirmation::TakePayment(const TChequePaymentInfo& payment) {
    context_.Gateway.CustomerIdent.SetAuthType(payment.AuthType);
    context_.Gateway.CustomerIdent.SetAuthCode(payment.AuthCode);
    TCustomMethods& methods = context_.Methods;
    methods.AuthCode = payment.PaymentID;
    methods.Account = payment.ServiceName;
    methods.Sum = payment.PaidSum;
    methods.Commission = payment.PaidCommission;
}

void TPinPayConfirmation::SetAnswer() {
    TMethodsServPayment& methods = context_.Methods;
    methods.ClearCardFields();
    methods.ReferenceNumber.clear();
    methods.CardType = std::to_string(static_cast<int>(context_.Gateway.CustomerIdent.AuthType()));
    methods.CardNumber = context_.Gateway.CustomerIdent.AuthCode();
}

void TPinPayConfirmation::Finish() {
    if (pendingSlip_.Count() > 0) context_.RequestPrintSlip(std::exchange(pendingSlip_, {}));
    if (context_.Methods.ChequePrint && !chequeInfo_.empty()) RequestPrintChequeInfo();
}

void TPinPayConfirmation::RequestPrintChequeInfo() {
    LogWriteMode("RequestPrintChequeInfo:");
    TCustomMethods& methods = context_.Methods;
    const int width = methods.Slip.CharLineLength();
    LoggingFailure([&] {
        methods.Slip.SetCharLineLength(methods.ChequeCharLength);
        AddChequeInfo(methods.Slip, context_.Gateway.GetTerminalInfo(), std::exchange(chequeInfo_, {}));
        methods.NeedChequePrint = true;
        context_.Host.PrintSlip(methods.Slip.Text());
    });
    methods.Slip.SetCharLineLength(width);
    methods.NeedChequePrint = false;
}
