// The protocol "Газпромбанк (файловый)": card operations through the exchange files of the bank's client, which says
// by flag files how far an exchange has come, with the PIN block from the bank's own library; and the close of the
// bank day, whose totals the client compares with its own.
#pragma once

#include <cstdint>
#include <optional>

#include "ActiveX/GPCProtocol/untGPCTypes.h"
#include "ActiveX/GPCProtocol/untPINPadHFT.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TGPCMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;
    void SetReferenceNumber(const std::string& number) override;
    void SetRepReferenceNumber(const std::string& number) override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    void BeginSystemReport() override;
    void AddToSystemReport() override;
    void EndSystemReport() override;

private:
    int Terminal() const { return GetTerminalNumberInRange(1, 999); }
    std::string FileName(const char* stem) const;
    // The operation's files, or the settlement's.
    TFolderConversation Operation() const;
    TFolderConversation Settlement() const;

    std::string GetPinBlock();
    void WriteRequest();
    void Withdraw(TFolderConversation::TWaiting& waiting) const;
    void FlagAnswerRead(const TFolderConversation& client) const;
    void ReadAnswer();
    void ReadSettlement(const TFolderConversation& client);
    // The printed report, out of the client's folder.
    void PutReportAway(const std::string& report) const;

    TGPCProperties& settings_ = CreateProperties<TGPCProperties>();
    TPINPadHFT pinPad_;
    std::optional<TFolderConversation> client_;  // As of the last preparation.
    // Of the last preparation: the one that the card's rule names, else the client's own.
    std::string workKeyFile_;
    std::int64_t settlementTotal_ = 0;  // In kopecks.
};
