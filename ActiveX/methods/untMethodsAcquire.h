// The base of the bank-card protocols: their preparation, the order of a report's steps, and the journal and totals
// that are printed from the host's own records.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "ActiveX/methods/untMethods.h"

// What each of the four card operations is to a protocol.
struct TCardTransTypes {
    TTransType Payment = TTransType::Sale;
    TTransType Refund = TTransType::Refund;
    TTransType CancelPayment = TTransType::Void;
    TTransType CancelRefund = TTransType::Void;
};

// What the host has to supply before OnLineAuthorization.
struct TCardNeeds {
    bool ReaderEntry = false;
    bool KeyboardEntry = false;
    bool ReferenceNumber = false;
};

// The field of a host's record that names its operation. A transaction type tells only payments and refunds, so
// totals that go by it have no rows for cancellations.
enum class TOperationField { OperationType, TransType };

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
    virtual TOperationField JournalField() const { return TOperationField::OperationType; }
    virtual TOperationField TotalsField() const { return TOperationField::OperationType; }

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

    std::optional<TOperationType> RecordOperation(TOperationField field) const;

    std::map<TOperationType, TTotal> totals_;
};
