#include "ActiveX/methods/untMethodsAcquire.h"

#include <algorithm>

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
        default: {
            const auto own = std::ranges::find(types.Others, OperationType, &TOwnOperation::Operation);
            if (own == types.Others.end()) throw EErrorDrvProperty(kResultBadOperationType);
            TransType = own->TransType;
        }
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

int TMethodsAcquire::RecordCode(TOperationField field) const {
    return field == TOperationField::OperationType ? static_cast<int>(RepOperationType)
                                                   : static_cast<int>(RepTransType);
}

void TMethodsAcquire::AddHeader(std::string_view title, TReportTerminal terminal) {
    switch (terminal) {
        case TReportTerminal::Record: AddReportHeader(Slip, title, RepTerminalID); break;
        case TReportTerminal::Device: AddReportHeader(Slip, title, TerminalID); break;
        case TReportTerminal::None: AddReportHeader(Slip, title, std::nullopt); break;
    }
}

void TMethodsAcquire::AddToJournalReport() {
    const TCardJournal& layout = JournalLayout();
    AddHeader("Журнал карт. опер.", layout.Terminal);
    Slip.AddTwoColumnsWrap(MomentText("dd.mm.yyyy", RepTransDate, RepTransTime), SlipNumberText(RepSlipNumber));
    const auto operation = std::ranges::find(layout.Operations, RecordCode(layout.Field), &TReportOperation::Code);
    if (operation != layout.Operations.end()) Slip.AddTwoColumnsWrap(operation->Name, RoublesText(RepSum));
    if (layout.CardLabel.empty()) {
        Slip.AddTwoColumnsWrap(RepCardNumber, "");
    } else {
        Slip.AddTwoColumnsWrap(layout.CardLabel, RepCardNumber);
    }
    Slip.AddTwoColumns("Код ответа:", RepResponseCode);
    Slip.AddTwoColumns("Код авт.:", RepAuthCode);
    Slip.AddRule();
}

void TMethodsAcquire::BeginTotalsReport() {
    totals_.clear();
}

void TMethodsAcquire::AddToTotalsReport() {
    const TCardTotals& layout = TotalsLayout();
    AddHeader("Итоги карт. опер.", layout.Terminal);
    if (ResponseCodeToResult(RepResponseCode) != kResultOk) return;
    const auto row = std::ranges::find(layout.Rows, RecordCode(layout.Field), &TTotalsRow::Code);
    if (row == layout.Rows.end()) return;
    TTotal& total = totals_[row - layout.Rows.begin()];
    ++total.Count;
    total.Kopecks += ToKopecks(RepSum);
}

void TMethodsAcquire::EndTotalsReport() {
    const TCardTotals& layout = TotalsLayout();
    TTotal all;
    for (size_t index = 0; index < layout.Rows.size(); ++index) {
        const TTotalsRow& row = layout.Rows[index];
        const TTotal& total = totals_[index];
        if (!row.Label.empty()) AddTotal(Slip, row.Label, total.Count, FromKopecks(total.Kopecks));
        all.Count += total.Count;
        all.Kopecks += row.Sign * total.Kopecks;
    }
    AddTotal(Slip, "ИТОГО:", all.Count, FromKopecks(all.Kopecks));
}
