// The protocol 'ПЦ "ЦФТ - Лояльность"': a bonus card entered by reader or scanner, its balance, payment with points
// and their accrual; and gift cards read from the track, their activation and payments by them.
#pragma once

#include "ActiveX/SKProtocol/untSKTypes.h"
#include "ActiveX/SKProtocol/untSKdll.h"
#include "ActiveX/methods/untPcxMethods.h"

class TSKMethods : public TPcxMethods {
public:
    using TPcxMethods::TPcxMethods;

    void SetOperationType(TOperationType type) override;
    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    // A scanned card comes as Barcode.
    TCardFields CardFields() const override { return {.Barcode = true}; }

private:
    enum class TCardEntry { Reader = 0, Scanner = 1 };

    std::string_view WaitMessage() const;
    TPcxResult ExchangeByType();
    void EnterCard();
    TPcxResult AskBalance();
    TPcxResult SendCheque();
    TPcxResult SendGiftCard();
    std::string FilledScript() const;

    TSKProperties& settings_ = CreateProperties<TSKProperties>();
    TSKdll dll_{settings_};
    TCardEntry cardEntry_ = TCardEntry::Reader;
    // The bonus card without its entry mark.
    std::string intCard_;
};
