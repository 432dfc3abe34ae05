// The loyalty programme's client library, cbposlib1.dll, which does all the talking to the programme's servers.
// Each operation opens a transaction of the library and closes it before it returns. A refusal of the library is
// handed back as its negative result; what that means to the host is the methods object's affair.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/VVPProtocol/untVVPAnswer.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

// Whom a transaction is for: the card's code and the cashier's number.
struct TVVPCustomer {
    std::string Card;
    std::string User;
};

struct TVVPReply {
    int Code = 0;         // The library's last result.
    std::string Receipt;  // Empty unless the library gave one.
};

struct TVVPActivation : TVVPReply {
    std::optional<std::int32_t> Amount;  // In hundredths, after a success.
};

struct TVVPPayment : TVVPReply {
    std::optional<TVVPAnswer> Answer;
    std::optional<std::string> ReferenceNumber;
};

struct TVVPCashBack : TVVPReply {
    std::optional<int> Returned;  // As the library counts it.
};

class TVVPdll final : public TCustomdll {
public:
    // Kinds of activation.
    static constexpr char kSimpleActivation[] = "SIMPLE_ACTIVATION";
    static constexpr char kReferAFriend[] = "REFER_A_FRIEND";
    static constexpr char kGiftCard[] = "GIFT_CARD";

    ~TVVPdll() override;

    // Loads and initialises the library unless it is loaded. Quietly, a failure is only logged; else a file or export
    // that cannot be had is -2001 and a refused initialisation the library's code. A library that did not initialise is
    // released again, to be tried anew.
    void LoadDll(bool quiet);
    void UnloadDll();

    // Each of these loads the library first when it is not loaded.
    TVVPReply Balance(const TVVPCustomer& customer);
    // Without a friend's card when `friendCard` is empty.
    TVVPActivation Activation(const TVVPCustomer& customer, const char* kind, const std::string& friendCard,
                              std::int32_t amount);
    TVVPReply Deposit(const TVVPCustomer& customer, std::int32_t amount);
    // For these two the customer's card is the new one.
    TVVPReply Exchange(const TVVPCustomer& customer, const std::string& replacementCode);
    TVVPReply LinkCard(const TVVPCustomer& customer, const std::string& existingCard);
    // Spends the card's points on the cheque, or without `spend` accrues them for it. `folder` is the library's.
    TVVPPayment Payment(const TVVPCustomer& customer, std::string_view waresData, const std::string& folder,
                        bool spend);
    // Returns the points of the cheque's wares that are taken back.
    TVVPCashBack CashBack(const TVVPCustomer& customer, std::string_view waresData, const std::string& folder,
                          const std::string& referenceNumber);
    std::string GetErrorText(int code);

private:
    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "cbposlib1.dll") {}

        using TText = const char*;
        TExport<int()> BPOSInit = Required("BPOSInit");
        TExport<int()> BPOSClean = Required("BPOSClean");
        TExport<int(TText card, TText user)> CreateTransaction = Required("CreateTransaction");
        TExport<int()> CloseTransaction = Required("CloseTransaction");
        TExport<int()> BalanceProc = Required("BalanceProc");
        TExport<int(TText kind, TText, int amount, TText scope, TText friendCard)> ActivationProc =
            Required("ActivationProc");
        TExport<int(int amount)> DepositProc = Required("DepositProc");
        // Looked up only so that a library without them is refused as a whole.
        void* PaymentProc = Required("PaymentProc");
        void* PaymentConfirmProc = Required("PaymentConfirmProc");
        TExport<int(int spend, TText document)> PaymentAndConfirmProc = Required("PaymentAndConfirmProc");
        TExport<int(TText referenceNumber, TText document)> CashBackProc = Required("CashBackProc");
        TExport<int()> GetCashBackResult = Required("GetCashBackResult");
        TExport<TText(int code)> GetErrorMessage = Required("GetErrorMessage");
        TExport<int(TText replacementCode)> ExchangeProc = Required("ExchangeProc");
        TExport<int(TText existingCard)> LinkCardProc = Required("LinkCardProc");
        TExport<TText()> getReceiptHeaderPtr = Required("getReceiptHeaderPtr");
        TExport<TText()> getReceiptBodyPtr = Required("getReceiptBodyPtr");
        TExport<TText()> getReceiptFooterPtr = Required("getReceiptFooterPtr");
        void* getResponseState = Required("getResponseState");
        TExport<TText()> getRRN = Required("getRRN");
        void* getResponseStateCode = Required("getResponseStateCode");
        TExport<int(TText document)> XML2JSON = Required("XML2JSON");
        TExport<int(TText document)> JSON2XML = Required("JSON2XML");
        TExport<int()> GetActivationAmount = Required("GetActivationAmount");
    };

    const TLibrary& Library();
    // Runs `steps` between the opening and the closing of a transaction. A refused opening closes nothing.
    template <class Reply, class Steps>
    Reply InTransaction(const TVVPCustomer& customer, Steps steps);
    static std::string ReadReceipt(const TLibrary& library);

    std::optional<TLibrary> library_;
};
