// The Rucom terminal software, reached through two automation objects: RuCom.Control for the device and
// RuCom.Operation for one operation, which is a set of numbered fields, a run and the fields of its answer.
#pragma once

#include <string>
#include <vector>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untOleObject.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

struct TRucomRequest {
    TTransType TransType = TTransType::Sale;
    std::string Currency;
    double Amount = 0;
};

// What the terminal answered. Dates and times are the locale's texts.
struct TRucomAnswer {
    // The terminal has run the operation, and the fields below are its.
    bool Answered = false;
    std::string ResponseCode;
    int Sequence = 0;
    double AuthorisedAmount = 0;
    double Bonus = 0;
    double Balance = 0;
    std::string CardKind;
    std::string Expiry;
    std::string CardNumber;
    std::string Time;
    std::string Date;
    std::string Message;
    std::string AuthCode;
    std::string TerminalId;
};

// Card kinds of the answer.
inline constexpr char kDiscountCard[] = "01";
inline constexpr char kBonusCard[] = "02";
inline constexpr char kBalanceCard[] = "03";

class TRUCOMdll : public TCustomdll {
public:
    TRUCOMdll() = default;
    TRUCOMdll(const TRUCOMdll&) = delete;
    TRUCOMdll& operator=(const TRUCOMdll&) = delete;
    ~TRUCOMdll() override;

    void Connect();
    void Disconnect();
    // The software's own settings dialog.
    void ShowConfig();
    // `referenceNumber` names the original of a refund or a cancellation, and takes the new operation's. The answer is
    // filled as far as the terminal got, also when this throws; a refusal throws through the answer table.
    void DoOperation(const TRucomRequest& request, TRucomAnswer& answer, std::string& referenceNumber);
    // The terminal's journal as lines of `width`.
    std::vector<std::string> JournalUpload(int reportType, int width);

private:
    std::string FieldGet(int tag) const;
    void FieldSet(int tag, const std::string& value) const;
    void Clear() const;
    void CheckPinPad() const;
    void CheckConnection() const;
    void Run() const;

    TOleObject control_;
    TOleObject operation_;
};
