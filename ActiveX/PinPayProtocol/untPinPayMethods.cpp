#include "ActiveX/PinPayProtocol/untPinPayMethods.h"

#include "ActiveX/PinPayProtocol/untPinPayCabinet.h"
#include "ActiveX/PinPayProtocol/untPinPayCustomer.h"
#include "ActiveX/PinPayProtocol/untPinPaySlips.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/CUErrors.h"
#include "common/rtl/Format.h"

using enum TOperationType;

TPinPayMethods::TPinPayMethods(int deviceNumber) : TMethodsServPayment(deviceNumber) {
    NeedCommitPayment = true;
}

void TPinPayMethods::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {ServicePayment, ServicePaymentFromChange, ConfirmServicePayment, EndConfirmation});
}

void TPinPayMethods::ApplySettings() {
    TMethodsServPayment::ApplySettings();
    context_.Gateway.ApplySettings(PathAC);
}

void TPinPayMethods::ShowPropertiesProtocol() {
    const std::string before = settings_.SaveToText();
    TMethodsServPayment::ShowPropertiesProtocol();
    // The connection that stands was made with the old servers and certificates.
    if (settings_.SaveToText() != before) ApplySettings();
}

void TPinPayMethods::PrepareOnLineAuthorization() {
    TMethods::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    SetOperationType(OperationType);

    Slip.Clear();
    NeedKeyboardEntryDataTracks = NeedReaderEntryDataTracks = NeedReferenceNumber = NeedAccount = NeedBarcode = false;
    NeedServicePayID = OperationType == ConfirmServicePayment;
    NeedSumm = OperationType == ServicePaymentFromChange;
    // Not a reader's entry, so that the frame leaves the track alone.
    AuthorizationType = TAuthorizationType::KeyboardSignature;
    if (OperationType != EndConfirmation) {
        TransType = NeedServicePayID ? TTransType::ServicePaymentConfirmation : TTransType::ServicePayment;
    }
    AuthState = TAuthState::Prepared;
}

void TPinPayMethods::DoOnLineAuthorization() try {
    TPinPayGateway& gateway = context_.Gateway;
    // The background refresh shares the connection.
    const auto locked = gateway.Catalogue.Lock();
    if (!gateway.CustomerIdent) gateway.CustomerIdent = gateway.PayGate.CreateObject<ICustomerAuth>();

    if (OperationType == ConfirmServicePayment) {
        gateway.GetConnection();
        confirmation_.CommitPayment();
    } else if (OperationType == EndConfirmation) {
        confirmation_.Finish();
    } else {
        RunPaymentDialogue();
    }
    RaiseDriverError(kTextOperationEnded, kErrorOperationEnded);
} catch (const EOleException& error) {
    LogWriteMode(
        Format("OleException. HRESULT = %.8x, Source = %s, Message = %s", error.ErrorCode, error.Source, error.what()));
    throw EErrorDrv(kResultLibraryError, {.Extra = Format(": %s", error.what())});
} catch (const std::exception&) {
    LogWriteMode("Exception");
    throw;
}

void TPinPayMethods::RunPaymentDialogue() {
    confirmation_.Reset();
    context_.Host.CheckSink();
    TPinPayGateway& gateway = context_.Gateway;
    IRegExp& accountCheck = gateway.ProviderFilter->AccountCheck;
    if (!accountCheck) accountCheck = gateway.PayGate.CreateObject<IRegExp>();
    gateway.GetConnection();

    TPinPayCabinet cabinet(context_);
    IdentifyCustomer(context_);
    cabinet.Run();
    // Also after payments, of which the host knows from the wares that it has registered.
    RaiseDriverError(kTextInterrupted, kErrorInterrupted);
}

void TPinPayMethods::ServiceMenu() {
    enum : int { kSeparator = -1, kExit = -10000, kRefresh = -10010 };
    Slip.Clear();
    std::optional<TItemRec> line;
    do {
        TfrmSelectStringEx menu(
            {{"Принудительно обновить список услуг", kRefresh}, {"", kSeparator}, {"Выход", kExit}});
        menu.MinVisibleRows = 3;
        line = menu.Execute("Сервисное меню PinPay");
    } while (line && line->Id == kSeparator);
    if (!line || line->Id != kRefresh) return;

    if (!SettingsApplied) ApplySettings();
    context_.Gateway.RefreshCatalogue();
}

void TPinPayMethods::BeginReport() {
    TMethodsServPayment::BeginReport();
    totals_ = {};
}

void TPinPayMethods::AddToReport() {
    TMethodsServPayment::AddToReport();
    if (ReportType == TReportType::Journal) AddJournalRecord(Slip, settings_.TerminalID, *this);
    if (ReportType == TReportType::Totals) CountTotalsRecord();
}

void TPinPayMethods::EndReport() {
    TMethodsServPayment::EndReport();
    if (ReportType == TReportType::Totals) WriteTotalsLines();
}

void TPinPayMethods::CountTotalsRecord() {
    AddReportHeader(Slip, "Итоги операций", RepTerminalID);
    ++totals_.Count;
    totals_.Sum += RepSum;
    totals_.Commission += RepCommission;
}

void TPinPayMethods::WriteTotalsLines() {
    Slip.AddTwoColumns("КОЛИЧЕСТВО ПЛАТЕЖЕЙ:", Format("%.3d", totals_.Count));
    Slip.AddTwoColumns("СУММА ПЛАТЕЖЕЙ:", RoublesText(totals_.Sum));
    Slip.AddTwoColumns("СУММА КОМИССИЙ:", RoublesText(totals_.Commission));
}
