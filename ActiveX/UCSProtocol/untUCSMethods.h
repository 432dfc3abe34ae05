// The protocol "UCS EFTPOS": every step is a command to the terminal through the micro-module, answered by packets
// of receipt lines, prompts, status, errors and, for a card operation, its authorisation. The receipt is the slip.
#pragma once

#include <memory>
#include <optional>

#include "ActiveX/UCSProtocol/untUCSTypes.h"
#include "ActiveX/UCSProtocol/untUCSdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"
#include "common/ui/KmxWaitForm.h"

class TUCSMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;
    void ServiceMenu() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    void BeginSystemReport() override {}
    void BeginJournalReport() override {}
    void BeginTotalsReport() override {}
    void AddToJournalReport() override {}
    void AddToTotalsReport() override {}
    void EndSystemReport() override;
    void EndJournalReport() override;
    void EndTotalsReport() override;

private:
    void SendCommand(char packetClass, char packetCode, const std::string& data);
    void Exchange(char packetClass, char packetCode, const std::string& data);
    void HandleResponse(const TUCSCommand& answer);
    void Register();
    void TryRegister();
    void BeginOperation(const std::string& name);
    void EndOperation();
    void Report(const std::string& name, const std::string& kind);
    // The cancellation of a refund or of a payment by its reference; false when the terminal refused it.
    bool CancelByReference();
    std::string Amount() const;
    std::string Reference() const;
    std::string TID() const { return GetTerminalNumberText(kTIDLength); }
    // A 6-0 packet of the current command approved it: the transaction went through.
    bool Approved() const { return gotAuthorisation_ && authData_.ResponseCode == "00"; }

    static constexpr int kTIDLength = 10;

    TUCSProperties& settings_ = CreateProperties<TUCSProperties>();
    TUCSDll dll_;
    std::string receiptText_;
    std::unique_ptr<TKmxWaitForm> waitWindow_;
    bool registrationNeeded_ = false;

    // What the packets of the current command brought.
    std::string command_;
    bool gotEncashmentAnswer_ = false;
    bool gotStatus_ = false;
    bool resendRequested_ = false;
    bool referenceNotFound_ = false;
    bool gotAuthorisation_ = false;
    std::optional<EErrorDrv> pendingError_;
    TUCSAuthorisationResponseData authData_;
};
