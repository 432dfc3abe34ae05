// PCX, the automation client of a loyalty centre. The bonus programmes that run on it each derive a wrapper from
// TPcxdll; what a cheque means to a programme is theirs, how it is told to the client is here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ActiveX/base/untSettingsRows.h"
#include "ActiveX/exchange/untOleObject.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

// Handed to the client as they are. Times are in seconds.
struct TPcxSettings {
    // The rows of a programme's settings that are the client's, in their order.
    void DescribePcx(TSettingsRows& rows);

    std::string ConnectionString;
    std::string CertSubjectName;
    int ConnectTimeout{};
    int SendRecvTimeout{};
    int BackgndFlushPeriod{};
    int FlushTimeout{};
    std::string Terminal;
    std::string Location;
    std::string PartnerID;
};

struct TPcxCard {
    std::string ClientID;
    int ClientIDType;
};

// Names and values for the extension PURCHASE_EXT_PARAMS.
using TPcxParams = std::vector<std::pair<std::string, std::string>>;

struct TPcxCheque {
    struct TItem {
        std::string Product;
        std::int64_t Kopecks;
        std::string Quantity;
    };
    struct TPayment {
        std::string PayMeans;
        std::int64_t Kopecks;
    };

    std::int64_t Kopecks;
    std::string Currency;
    std::vector<TItem> Items;
    TPcxParams Params;
    std::vector<TPayment> Payments;
};

// A refusal is not an exception: its code is negative, and it has a description.
struct TPcxResult {
    int Code = 0;
    std::string Description;

    bool Succeeded() const { return Code >= 0; }
};

struct TPcxTransaction {
    std::string Terminal;
    std::string Date;
    std::string Time;
    // What a refund or a reversal names the transaction by.
    std::string ReferenceNumber;
};

// What the centre answers to a cheque, whatever its result.
struct TPcxChequeAnswer {
    TPcxResult Result;
    std::optional<double> Bonus;
    std::string ChequeMessage;
    TPcxTransaction Transaction;
};

class TPcxResponse {
public:
    TPcxResponse(TOleObject pcx, TOleObject response, TPcxResult result)
        : Result(std::move(result)), pcx_(std::move(pcx)), response_(std::move(response)) {}

    std::string OperatorMessage() const { return response_.Get("OperatorMessage").AsString(); }
    std::string ChequeMessage() const { return response_.Get("ChequeMessage").AsString(); }
    TPcxTransaction Transaction() const;
    bool CardActive() const;
    // An amount of the card's information, in whole units.
    std::optional<double> Amount(const char* name, const char* code1, const char* code2) const;
    // With the points of the card's information item `bonusItem`, when there is one and the result is a success.
    TPcxChequeAnswer ChequeAnswer(const char* bonusItem) const;

    TPcxResult Result;

private:
    std::optional<TVariant> CardInfo(const char* name, const char* code1, const char* code2) const;

    TOleObject pcx_;
    TOleObject response_;
};

class TPcxdll : public TCustomdll {
public:
    explicit TPcxdll(const TPcxSettings& settings) : Settings(settings) {}
    ~TPcxdll() override { TPcxdll::UnloadDll(); }

    // Loads what is missing. The client takes the settings once, when it is created. `quiet` only logs a failure.
    void LoadDll(bool quiet);
    virtual void UnloadDll();
    // After a change of the device's settings: takes the folder and loads quietly, but in the administration program.
    void ApplySettings(const std::string& folder);

    TPcxResult Reverse(const TPcxCard& card, std::string_view referenceNumber);

protected:
    // What a programme needs before the client. False when a quiet load failed.
    virtual bool LoadCardLibrary(bool) { return true; }

    // These need the client loaded.
    TPcxResponse GetInfo(const TPcxCard& card, const TPcxParams& params) const;
    TPcxResponse AuthPoints(const TPcxCard& card, const TPcxCheque& cheque) const;
    TPcxResponse Refund(const TPcxCard& card, const TPcxCheque& cheque, const std::string& referenceNumber) const;
    // A gift card's activation and a payment by one: authorizations like AuthPoints, with no flag after the response.
    TPcxResponse Activate(const TPcxCard& card, const TPcxCheque& cheque) const;
    TPcxResponse AuthGift(const TPcxCard& card, const TPcxCheque& cheque) const;

    const TPcxSettings& Settings;

private:
    void StartClient();
    TOleObject Create(std::string_view factory) const;
    // `flagged` adds the 0 that the points' operations take after the response.
    TPcxResponse Authorize(std::string_view operation, const TPcxCard& card, const TPcxCheque& cheque,
                           bool flagged) const;
    void Describe(const TOleObject& request, const TPcxCard& card, const TPcxCheque& cheque) const;
    void AddExtensions(const TOleObject& request, const TPcxParams& params) const;
    void AddExtension(const TOleObject& request, const std::string& type, const TPcxParams& params) const;
    TPcxResponse Respond(const TOleObject& response, const TVariant& code) const;
    TPcxResult ResultOf(const TVariant& code, const std::string& failure) const;

    TOleObject pcx_;
};
