#include "ActiveX/methods/untMethodsAcquire.h"

#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/rtl/ScopeExit.h"

using enum TOperationType;

void TMethodsAcquire::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {Payment, Refund, CancelPayment, CancelRefund});
}

void TMethodsAcquire::BeginPreparation(const TCardTransTypes& types) {
    TMethods::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    switch (OperationType) {
        case Payment: TransType = types.Payment; break;
        case Refund: TransType = types.Refund; break;
        case CancelPayment: TransType = types.CancelPayment; break;
        case CancelRefund: TransType = types.CancelRefund; break;
        default: throw EErrorDrvProperty(kResultBadOperationType);
    }
    Slip.Clear();
}

void TMethodsAcquire::EndPreparation(const TCardNeeds& needs) {
    NeedReaderEntryDataTracks = needs.ReaderEntry;
    NeedKeyboardEntryDataTracks = needs.KeyboardEntry;
    NeedReferenceNumber = needs.ReferenceNumber;
    NeedAccount = NeedBarcode = false;
    SumWareCode.clear();
    CommissionWareCode.clear();
    AuthState = TAuthState::Prepared;
}

int TMethodsAcquire::ResponseCodeToResult(const std::string&) const {
    throw EErrorDrv(kResultNotSupported);
}

void TMethodsAcquire::BeginReport() {
    CheckState(TReportState::Closed);
    Slip.Clear();
    switch (ReportType) {
        case TReportType::System: BeginSystemReport(); break;
        case TReportType::Journal: BeginJournalReport(); break;
        case TReportType::Totals: BeginTotalsReport(); break;
    }
    ReportState = TReportState::Open;
}

void TMethodsAcquire::AddToReport() {
    CheckState(TReportState::Open);
    switch (ReportType) {
        case TReportType::System: AddToSystemReport(); break;
        case TReportType::Journal: AddToJournalReport(); break;
        case TReportType::Totals: AddToTotalsReport(); break;
    }
}

void TMethodsAcquire::EndReport() {
    CheckState(TReportState::Open);
    const ScopeExit close([this] { ReportState = TReportState::Closed; });
    switch (ReportType) {
        case TReportType::System: EndSystemReport(); break;
        case TReportType::Journal: EndJournalReport(); break;
        case TReportType::Totals: EndTotalsReport(); break;
    }
}

std::optional<TOperationType> TMethodsAcquire::RecordOperation(TOperationField field) const {
    if (field == TOperationField::OperationType) return RepOperationType;
    if (RepTransType == TTransType::Sale) return Payment;
    if (RepTransType == TTransType::Refund) return Refund;
    return std::nullopt;
}

void TMethodsAcquire::AddToJournalReport() {
    AddReportHeader(Slip, "Журнал карт. опер.", RepTerminalID);
    Slip.AddTwoColumnsWrap(MomentText("dd.mm.yyyy", RepTransDate, RepTransTime), SlipNumberText(RepSlipNumber));
    if (const auto operation = RecordOperation(JournalField())) AddOperationSum(Slip, *operation, RepSum);
    Slip.AddTwoColumnsWrap("Карта: ", RepCardNumber);
    Slip.AddTwoColumns("Код ответа:", RepResponseCode);
    Slip.AddTwoColumns("Код авт.:", RepAuthCode);
    Slip.AddRule();
}

void TMethodsAcquire::BeginTotalsReport() {
    totals_.clear();
}

void TMethodsAcquire::AddToTotalsReport() {
    AddReportHeader(Slip, "Итоги карт. опер.", RepTerminalID);
    const auto operation = RecordOperation(TotalsField());
    if (ResponseCodeToResult(RepResponseCode) != kResultOk || !operation) return;
    TTotal& total = totals_[*operation];
    ++total.Count;
    total.Kopecks += ToKopecks(RepSum);
}

void TMethodsAcquire::EndTotalsReport() {
    static constexpr struct {
        TOperationType Operation;
        const char* Label;
        int Sign;
    } kRows[] = {
        {Payment, "ОПЛАТ:", +1},
        {Refund, "ВОЗВРАТОВ:", -1},
        {CancelPayment, "ОТМЕН ОПЛАТ:", -1},
        {CancelRefund, "ОТМЕН ВОЗВРАТОВ:", +1},
    };
    TTotal all;
    for (const auto& row : kRows) {
        const bool cancellation = row.Operation == CancelPayment || row.Operation == CancelRefund;
        if (cancellation && TotalsField() == TOperationField::TransType) continue;
        const TTotal& total = totals_[row.Operation];
        AddTotal(Slip, row.Label, total.Count, FromKopecks(total.Kopecks));
        all.Count += total.Count;
        all.Kopecks += row.Sign * total.Kopecks;
    }
    AddTotal(Slip, "ИТОГО:", all.Count, FromKopecks(all.Kopecks));
}
