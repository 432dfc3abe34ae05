// The protocol "Платежные Терминальные Системы": a payment terminal on a serial line, through its vendor's library,
// carries out payments, refunds and cancellations and prints the slip; the system report closes its shift.
#pragma once

#include "ActiveX/PTSProtocol/untPTSTypes.h"
#include "ActiveX/PTSProtocol/untPTSdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TPTSMethods : public TMethodsAcquire {
public:
    explicit TPTSMethods(int deviceNumber);

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardTotals& TotalsLayout() const override { return kSaleRefundTotals; }
    void BeginSystemReport() override;
    void EndSystemReport() override;
    void BeginJournalReport() override;

private:
    // Any reader but the till's is the terminal's.
    bool TillReadsCard() const { return settings_.TypeCardReader == kTillReader; }
    TPTSLine Line() const { return {settings_.PINPadParams.PortNumber, settings_.PINPadParams.PortSpeed}; }
    void LocateLibrary();

    TPTSProperties& settings_ = CreateProperties<TPTSProperties>();
    TPTSdll dll_;
    std::string printText_;
    std::string message_;
    std::string extraText_;  // The terminal's, kept for nobody yet.
};
