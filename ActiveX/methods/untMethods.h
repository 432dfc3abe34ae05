// The frame around every protocol's operation, and what protocols need beside their exchange: the registry key,
// the slip counters, the terminal number, and the operator's choice of card entry and identification.
#pragma once

#include <string>

#include "ActiveX/methods/untMethodsCustom.h"

class TPINPadParams;

inline constexpr char kDriverKey[] = "\\Software\\Kelvor\\Remitra";
std::string DeviceKey(unsigned deviceNumber);

class TMethods : public TCustomMethods {
public:
    explicit TMethods(int deviceNumber);

    // An override calls this first and ends by setting AuthState.
    virtual void PrepareOnLineAuthorization();
    // OnLineAuthorization: the protocol's exchange, then its slip.
    void RunOperation();
    // The driver's boundary refuses what the host calls while an operation runs; this keeps the operation from being
    // started again from inside itself.
    void CheckNoOperation() const;

    // These fail with kResultNotSupported unless the protocol has them.
    virtual void BeginReport();
    virtual void AddToReport();
    virtual void EndReport();
    virtual void ServiceMenu();
    virtual void ShowPropertiesOperators();
    virtual void ShowPropertiesProtocol();

    // Abandons an open report.
    virtual void ResetState();
    // An override makes its counters and outside objects anew here; it runs whenever a setting may have changed.
    virtual void ApplySettings();

    std::string GetSettingsKey() const;
    // Switches to the key of that number, leaving the slip counters in the old one and taking those of the new.
    void SetDeviceID(unsigned id);
    void SaveSettings() const;
    void LoadSettings();
    void SaveSlipCounters() const;
    void LoadSlipCounters();

protected:
    // After a failure the frame ends the prepared state; after a success the protocol does, here or in its slip.
    virtual void DoOnLineAuthorization() = 0;
    // Also runs for a failure that carries kErrorPrintSlip.
    virtual void CreateSlip(int resultCode) = 0;
    // Runs before the settings form is shown.
    virtual void PrepareProtocolForm(TfrmProtocolProp&) {}
    // Runs in every preparation.
    virtual void ClearBonusCard() { BonusCard.clear(); }
    // Fills the answer fields that the protocol gives from its settings. Every preparation runs it as soon as it has
    // emptied the answer before, so that they stand whichever later step refuses the preparation.
    virtual void FillFromSettings() {}
    // Where the operation that OperationType names goes by the reference of the last operation's answer when the
    // host writes none for it, as a cancellation of the sale just made may.
    virtual bool TakesLastAnswerReference() const { return false; }
    // Refuses inputs that the operation cannot go out with. It runs before anything is sent, once the inputs that
    // were not written are emptied, and a refusal leaves the operation prepared for the host to write them.
    virtual void CheckInputs() const {}
    void ResetOperation();
    // Sets TransDate and TransTime to the present moment.
    void StampTransaction();
    // Clears the answer fields that card systems do not fill, so that no earlier operation shows through.
    void ClearMerchantFields();
    // After a loyalty system's success: ends the prepared state and clears those fields and the bank's own.
    void EndBonusOperation();

    void CheckState(TReportState required) const;
    void CheckPathAC() const;
    void CheckPaths() const;
    double GetSum() const { return Sum; }
    // Where a service payment is about to use Sum. Its setter has checked it already.
    void CheckSumHook() const {}

    // The host's or the device's number, as the catalogue says. A `maxLength` below 1 is no limit.
    int GetTerminalNumberInRange(int minimum, int maximum) const;
    std::string GetTerminalNumberText(int maxLength) const;

    // These set AuthorizationType, asking the operator where there is a choice.
    void ChooseCardEntry();
    void ChooseIdentification(const TPINPadParams& pad);
    // Chooses the identification and, where it is the PIN, takes its block from the pad; empty for a signature.
    std::string EnterPINOnPad(const TPINPadParams& settings);

    // Sets SlipNumber from the counter that fits the finished operation, or from the one of all slips.
    void AdvanceSlipCounter(int resultCode, bool countTotal, int maximum);
    void NextCounter(int& counter, int maximum);
    void ZeroSlipCounters() { SlipCounters = {}; }

    struct TSlipCounters {
        int Sale = 0;
        int Refund = 0;
        int Void = 0;
        int CardWithdraw = 0;
        int Total = 0;
    } SlipCounters;

    // The keys that ChooseIdentification found for the card.
    int PINPadMasterKey = 0;
    std::string PINPadWorkKey;

private:
    int* CounterFor(int resultCode);
    // Empties the fields that only answer, as a preparation starts.
    void ForgetEarlierAnswer();
    // Empties the card data, barcode, account and reference number that the host has not written for this operation.
    void ForgetUnwrittenInputs();
    // The reference that this operation goes by where the host wrote none.
    std::string UnwrittenReference() const;

    unsigned settingsKeyNumber_;
    bool running_ = false;
    TOperationType preparedOperation_ = TOperationType::Payment;
    // What the last operation that ended answered as its reference; empty after a failure.
    std::string lastAnswerReference_;
};
