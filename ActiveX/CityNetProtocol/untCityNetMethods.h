// The protocol "Ситинет": card operations and the bank shift through the centre's library. The shift opens by itself
// before the first operation after a close, and the system report closes it.
#pragma once

#include <optional>

#include "ActiveX/CityNetProtocol/untCityNetTypes.h"
#include "ActiveX/CityNetProtocol/untCityNetdll.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TCityNetMethods : public TMethodsAcquire {
public:
    explicit TCityNetMethods(int deviceNumber);

    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    // A cancellation undoes the operation whose answer gave the reference, by default the last one.
    bool TakesLastAnswerReference() const override { return IsCardCancellation(OperationType); }
    // The terminal of every exchange, the shift's too.
    void FillFromSettings() override { TerminalID = settings_.TerminalID; }
    const TCardJournal& JournalLayout() const override;
    const TCardTotals& TotalsLayout() const override;
    void EndSystemReport() override;

private:
    void OpenCloseShift(bool open);
    void ShiftCloseSlip();
    TCityNetRequest Request(TCityNetOperation operation) const;
    void CheckAnswer(bool slip) const;
    void AddMoment();

    TCityNetProperties& settings_ = CreateProperties<TCityNetProperties>();
    TCityNetdll dll_;
    std::optional<TRegistryCounter> documents_;
    std::optional<TRegistryCounter> shift_;  // 1 while the bank shift is open.
    std::string additionalText_;
    bool pinEntered_ = false;
    bool shiftOpenedHere_ = false;
};
