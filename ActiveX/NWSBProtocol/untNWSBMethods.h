// The protocol "Банковские Информационные Технологии": card operations through the request and answer records of the
// bank's authorization program, which says by a wait file that it is still working and which a stop file asks to give
// an operation up. It prints its own journal and totals.
#pragma once

#include <cstdint>
#include <optional>

#include "ActiveX/NWSBProtocol/untNWSBHardLock.h"
#include "ActiveX/NWSBProtocol/untNWSBTypes.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TNWSBMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;
    void SetReferenceNumber(const std::string& number) override;
    void SetRepReferenceNumber(const std::string& number) override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    void EndSystemReport() override { ZeroSlipCounters(); }
    void AddToJournalReport() override;
    void BeginTotalsReport() override;
    void AddToTotalsReport() override;
    void EndTotalsReport() override;

private:
    int Terminal() const { return GetTerminalNumberInRange(1, 999); }
    std::string StopFile() const;
    std::string WaitFile() const;
    void WriteRequest();
    void ReadAnswer();
    void Encode(std::string& record);
    void AddOperationLine();

    TNWSBProperties& settings_ = CreateProperties<TNWSBProperties>();
    TNWSBHardLock hardLock_;
    std::optional<TFolderConversation> client_;  // As of the last preparation.

    struct TTotal {
        int Count = 0;
        std::int64_t Kopecks = 0;
    };
    TTotal purchases_, cancellations_;
    int withheld_ = 0;
};
