// The root of every protocol's methods object: the properties of one transaction, checked as the host writes them.
// A field carries the name of its IRemitra property; dates and times are the locale's text.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/base/untProtocolEntry.h"
#include "ActiveX/base/untSlip.h"
#include "common/rtl/Com.h"
#include "common/rtl/DateTime.h"

struct IRemitraEvents;

// Checked: the first call of a payment in two calls has succeeded.
enum class TAuthState { Idle = 0, Prepared = 1, Checked = 2 };
enum class TReportState { Closed = 0, Open = 1 };

class TCustomMethods {
public:
    TCustomMethods() = default;
    TCustomMethods(const TCustomMethods&) = delete;
    TCustomMethods& operator=(const TCustomMethods&) = delete;
    virtual ~TCustomMethods() = default;

    // A setter that refuses a value throws EErrorDrvProperty and stores nothing.
    virtual void SetOperationType(TOperationType type) = 0;
    virtual void SetSum(double sum);
    virtual void SetCurrency(const std::string& code);
    virtual void SetCardNumber(const std::string& number);
    virtual void SetCardExpDate(const std::string& date);
    virtual void SetDataTracks(const std::string& tracks);
    virtual void SetDataTrack2(const std::string& track);
    virtual void SetTerminalNumber(int number);
    virtual void SetReferenceNumber(const std::string& number);
    virtual void SetAccount(const std::string& account);
    virtual void SetBarcode(const std::string& barcode);
    void SetSlipNumber(int number);
    virtual void SetECRReceiptNumber(int number) { ECRReceiptNumber = number; }
    void SetECRSessionNumber(int number);

    virtual void SetReportType(TReportType type);
    virtual void SetRepOperationType(TOperationType type);
    virtual void SetRepTransDate(const std::string& date);
    virtual void SetRepTransTime(const std::string& time);
    virtual void SetRepCardNumber(const std::string& number);
    virtual void SetRepCardExpDate(const std::string& date) { RepCardExpDate = date; }
    virtual void SetRepSum(double sum);
    virtual void SetRepResponseCode(const std::string& code);
    virtual void SetRepReferenceNumber(const std::string& number) { RepReferenceNumber = number; }

    // What the host reads as CardNumber.
    virtual std::string GetCardNumber() const { return GetMaskedCardNumber(); }
    virtual std::string GetMaskedCardNumber() const;
    // The host's fields through which the protocol takes a card's number, so that the log masks them.
    struct TCardFields {
        bool Account = false;
        bool Barcode = false;
    };
    virtual TCardFields CardFields() const { return {}; }
    // The protocol that takes this one's BonusCard; -1 for none.
    virtual int GetBonusProtocol() const { return -1; }
    virtual TVariant GetDServDLL() { return {}; }
    int GetAuthState() const { return static_cast<int>(AuthState); }
    // Ends the prepared state.
    virtual void ClearAuthState();

    void SetPathDB(const std::string& path);
    void SetPathAC(const std::string& path);
    void SetProtocolEntry(const TProtocolEntry& entry) { ProtocolEntry = &entry; }
    // Empty when the host has set no sink.
    TComPtr<IRemitraEvents> GetEvents() const;

    const TProtocolEntry* ProtocolEntry = nullptr;
    std::unique_ptr<TCommonProperties> Properties = std::make_unique<TCommonProperties>();
    TSlip Slip;
    TAuthState AuthState = TAuthState::Idle;
    TReportState ReportState = TReportState::Closed;

    // From the logical device
    bool SettingsApplied = false;
    std::string PathDB;  // Both paths end with a backslash.
    std::string PathAC;
    int ResponseTimeout = 0;  // Seconds.
    std::string DataTracksFormat;
    bool EnableKeyboardCardEntry = false;
    bool EnablePINIdentif = false;
    bool EnableSignIdentif = false;
    bool OverrideTerminalNumber = false;
    std::string IntTerminalNumber;
    const TComPtr<IRemitraEvents>* Events = nullptr;

    // The operation, as the host describes it
    TOperationType OperationType = TOperationType::Payment;
    TAuthorizationType AuthorizationType = TAuthorizationType::ReaderSignature;
    double Sum = 1;
    std::string Currency = "810";
    std::string CardNumber;
    std::string CardExpDate = DateToStr({});
    std::string DataTracks;
    std::string DataTrack2;
    std::string ReferenceNumber;
    std::string Account;
    std::string Barcode;
    std::string BonusCard;
    std::string BonusAsDiscount;
    std::string WaresData;
    std::string PaymentsData;
    std::string ServicePayID;
    std::string Cashier;
    int TerminalNumber = 1;
    int ECRSessionNumber = 0;
    int ECRReceiptNumber = 0;
    int UserIdentif = 0;
    bool ChequePrint = false;
    int ChequeCharLength = 20;

    // What the protocol asks of the host
    bool NeedSumm = false;
    bool NeedReaderEntryDataTracks = false;
    bool NeedKeyboardEntryDataTracks = false;
    bool NeedReferenceNumber = false;
    bool NeedAccount = false;
    bool NeedBarcode = false;
    bool NeedBonusCard = false;
    bool NeedWaresData = false;
    bool NeedPaymentsData = false;
    bool NeedCommitPayment = false;
    bool NeedServicePayID = false;
    bool NeedChequePrint = false;
    std::string Mask;

    // The answer
    std::string TransDate = DateToStr({});
    std::string TransTime = TimeToStr({});
    TTransType TransType = TTransType::Sale;
    int TransID = 0;
    int MsgNumber = 0;
    int SlipNumber = 0;
    std::string ResponseCode;
    std::string AuthCode;
    std::string CardType;
    std::string TerminalID;
    std::string MerchNumber;
    std::string MerchCategoryCode;
    std::string MerchEngName;
    std::string MessageType;
    double Bonus = 0;
    double Discount = 0;
    double Commission = 0;
    std::string ServiceOperator;
    std::string SumWareCode;
    std::string CommissionWareCode;
    std::string AdditionalText;

    // A report, and the record of the host's journal that goes into it next
    TReportType ReportType = TReportType::System;
    TOperationType RepOperationType = TOperationType::Payment;
    TTransType RepTransType = TTransType::Sale;
    std::string RepTransDate = DateToStr({});
    std::string RepTransTime = TimeToStr({});
    int RepSlipNumber = 0;
    int RepMsgNumber = 0;
    double RepSum = 0;
    double RepCommission = 0;
    std::string RepCardNumber;
    std::string RepCardExpDate = DateToStr({});
    std::string RepTerminalID;
    std::string RepResponseCode;
    std::string RepAuthCode;
    std::string RepReferenceNumber;
    std::string RepAccount;
    std::string RepBarcode;

protected:
    // For a protocol's field:  TABGProperties& settings_ = CreateProperties<TABGProperties>();
    template <class Settings>
    Settings& CreateProperties() {
        Properties = std::make_unique<Settings>();
        return static_cast<Settings&>(*Properties);
    }

    // The host's inputs that it has written since the last operation ended. One that it has not written belongs to
    // an earlier operation, perhaps another customer's, and the frame empties it before the next one starts.
    struct TWritten {
        bool Track = false;  // DataTracks or DataTrack2
        bool CardNumber = false;
        bool CardExpDate = false;  // Counts only beside the CardNumber that it belongs to.
        bool Barcode = false;
        bool Account = false;
        bool ReferenceNumber = false;
        bool SlipNumber = false;
    } Written;

    // SetOperationType for a protocol that knows these.
    void AcceptOperationType(TOperationType type, std::initializer_list<TOperationType> known);
    // The amount when it has at most two decimals and lies between `least` and the greatest sum.
    static double CheckedSum(double sum, double least = 0);
};
