// The base of the bank-card protocols: their preparation, the order of a report's steps, and the journal and totals
// that are printed from the host's own records.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string_view>

#include "ActiveX/methods/untMethods.h"
#include "ActiveX/methods/untSlipBlocks.h"

// An operation of a protocol's own beyond the four card operations, such as a balance request.
struct TOwnOperation {
    TOperationType Operation;
    TTransType TransType;
};

// What each of the four card operations is to a protocol, and the operations of its own that it prepares too.
struct TCardTransTypes {
    TTransType Payment = TTransType::Sale;
    TTransType Refund = TTransType::Refund;
    TTransType CancelPayment = TTransType::Void;
    TTransType CancelRefund = TTransType::Void;
    std::span<const TOwnOperation> Others = {};
};

// What the host has to supply before OnLineAuthorization.
struct TCardNeeds {
    bool ReaderEntry = false;
    bool KeyboardEntry = false;
    bool ReferenceNumber = false;
};

// The field of a host's record that names its operation.
enum class TOperationField { OperationType, TransType };

// What follows "Терминал: " in a report's header: the record's terminal, the device's own, or no such line at all.
enum class TReportTerminal { Record, Device, None };

// The records of the totals whose field holds `Code`. A row without a label counts only in the grand total, where
// its sum is added or taken away by `Sign`.
struct TTotalsRow {
    int Code;
    std::string_view Label;
    int Sign;
};

// What differs between the journals of the protocols that print one from the host's records.
struct TCardJournal {
    TReportTerminal Terminal = TReportTerminal::Record;
    TOperationField Field = TOperationField::OperationType;
    // A record of any other code has no line of its operation and sum.
    std::span<const TReportOperation> Operations;
    // Without a label the card's number stands alone at the left.
    std::string_view CardLabel = "Карта: ";
};

// And between their totals.
struct TCardTotals {
    TReportTerminal Terminal = TReportTerminal::Record;
    TOperationField Field = TOperationField::OperationType;
    // A record of any other code is not counted.
    std::span<const TTotalsRow> Rows;
};

// The four card operations as the host records them.
inline constexpr TTotalsRow kCardTotalsRows[] = {
    {0, "ОПЛАТ:", +1}, {1, "ВОЗВРАТОВ:", -1}, {2, "ОТМЕН ОПЛАТ:", -1}, {3, "ОТМЕН ВОЗВРАТОВ:", +1}};
inline constexpr TCardJournal kCardJournal{.Operations = kCardOperations};
inline constexpr TCardTotals kCardTotals{.Rows = kCardTotalsRows};

// Payments and refunds alone, by the transaction type that the centre's software gave the host.
inline constexpr TReportOperation kSaleRefundOperations[] = {{0, "ОПЛАТА"}, {4, "ВОЗВРАТ"}};
inline constexpr TTotalsRow kSaleRefundTotalsRows[] = {{0, "ОПЛАТ:", +1}, {4, "ВОЗВРАТОВ:", -1}};
inline constexpr TCardJournal kSaleRefundJournal{.Field = TOperationField::TransType,
                                                 .Operations = kSaleRefundOperations};
inline constexpr TCardTotals kSaleRefundTotals{.Field = TOperationField::TransType, .Rows = kSaleRefundTotalsRows};

// The four card operations where the centre's program knows no terminal.
inline constexpr TCardJournal kCardJournalWithoutTerminal{.Terminal = TReportTerminal::None,
                                                          .Operations = kCardOperations};
inline constexpr TCardTotals kCardTotalsWithoutTerminal{.Terminal = TReportTerminal::None, .Rows = kCardTotalsRows};

class TMethodsAcquire : public TMethods {
public:
    using TMethods::TMethods;

    void SetOperationType(TOperationType type) override;
    void BeginReport() override;
    void AddToReport() override;
    void EndReport() override;

protected:
    // A protocol's PrepareOnLineAuthorization is these two with its own checks between them.
    void BeginPreparation(const TCardTransTypes& types);
    void EndPreparation(const TCardNeeds& needs);

    // The totals count only records for which this gives 0.
    virtual int ResponseCodeToResult(const std::string& responseCode) const;
    virtual const TCardJournal& JournalLayout() const { return kCardJournal; }
    virtual const TCardTotals& TotalsLayout() const { return kCardTotals; }

    virtual void BeginSystemReport() {}
    virtual void AddToSystemReport() {}
    virtual void EndSystemReport() {}
    virtual void BeginJournalReport() {}
    virtual void AddToJournalReport();
    virtual void EndJournalReport() {}
    virtual void BeginTotalsReport();
    virtual void AddToTotalsReport();
    virtual void EndTotalsReport();

private:
    struct TTotal {
        int Count = 0;
        std::int64_t Kopecks = 0;
    };

    int RecordCode(TOperationField field) const;
    void AddHeader(std::string_view title, TReportTerminal terminal);

    // By the index of the layout's row.
    std::map<size_t, TTotal> totals_;
};
