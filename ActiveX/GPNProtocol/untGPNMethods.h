// The protocol "Газпромбанк 15": card operations and the day close through the bank's gate library, whose receipt is
// the slip. It has no settings of its own.
#pragma once

#include <optional>

#include "ActiveX/GPNProtocol/untGPNdll.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TGPNMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    // A cancellation undoes the operation whose answer gave the reference, by default the last one.
    bool TakesLastAnswerReference() const override { return IsCardCancellation(OperationType); }
    const TCardJournal& JournalLayout() const override { return kSaleRefundJournal; }
    void BeginSystemReport() override;
    void AddToSystemReport() override;
    void EndSystemReport() override;

private:
    void TakeAnswer(const TGPNAuthorization& answer);
    std::string Request(int operation, double amount, const std::string& last) const;

    TGPNdll dll_;
    std::optional<TRegistryCounter> documents_;  // The number of the document that goes out next.
    std::string receipt_;
    double reportTotal_ = 0;
};
