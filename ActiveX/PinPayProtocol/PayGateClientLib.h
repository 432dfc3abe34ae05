// The classes and members of PayGateClient.dll that the driver uses. Each type is a reference to one of its objects.
#pragma once

#include <string>

#include "ActiveX/exchange/untDualTable.h"
#include "ActiveX/exchange/untOleObject.h"

// What GetCabinet fails with for a customer who has none.
inline constexpr HRESULT kPayGateNoCabinet = 0x80040303;

// An object that the driver creates itself. Where the id of its interface is not published, IDispatch is that table.
struct TPayGateClass : TDualTable {
    static constexpr const IID& kInterface = IID_IDispatch;
};

enum class TAuthType : SHORT { Automatic = 1, Card = 2, Barcode = 3, Phone = 4 };

struct ICustomerAuth : TPayGateClass {
    static constexpr CLSID kClass{0x4A2045B9, 0x6046, 0x4326, {0x8A, 0x13, 0x3B, 0x0B, 0x96, 0xE6, 0x07, 0x37}};

    std::string AuthCode() const { return Call<std::string>(1); }
    void SetAuthCode(const std::string& code) const { Call(2, code); }
    TAuthType AuthType() const { return Call<TAuthType>(3); }
    void SetAuthType(TAuthType type) const { Call(4, type); }
};

struct IRegExp : TPayGateClass {
    static constexpr CLSID kClass{0x133908B0, 0x4274, 0x4229, {0x8D, 0x10, 0xFE, 0x44, 0x70, 0x13, 0x07, 0xD7}};

    bool Test(const std::string& text) const { return Call<bool>(1, text); }
    std::string Replace(const std::string& text, const std::string& by) const { return Call<std::string>(2, text, by); }
    void SetPattern(const std::string& pattern) const { Call(4, pattern); }
};

struct ILoggerConfig : TPayGateClass {
    static constexpr CLSID kClass{0xC3D95FEF, 0xD364, 0x4D59, {0x8E, 0xF6, 0x2F, 0xDF, 0xD2, 0xE0, 0x15, 0x3B}};

    void SetLogFile(const std::string& path) const { Call(2, path); }
};

struct CommissionRequest : TPayGateClass {
    static constexpr CLSID kClass{0x1B37AD17, 0xF5F3, 0x4EBA, {0xAA, 0x5D, 0x64, 0x83, 0x90, 0x74, 0x88, 0x06}};
    static constexpr IID kInterface{0xC732C8C8, 0x30B6, 0x49D8, {0xBE, 0x6D, 0xA5, 0x4F, 0x7B, 0x3F, 0x8D, 0x5B}};

    void SetProviderID(const std::string& id) const { Call(2, id); }
    void SetSum(double sum) const { Call(4, sum); }
    void SetCommissionIncluded(bool included) const { Call(6, included); }
};

struct PaymentRequest : TPayGateClass {
    static constexpr CLSID kClass{0xA20FE488, 0xF8A2, 0x4308, {0x88, 0xD6, 0xD2, 0x3C, 0x74, 0xC7, 0xE8, 0x89}};
    static constexpr IID kInterface{0x0A1184C5, 0xC992, 0x4040, {0xA9, 0x8F, 0x9D, 0x74, 0x31, 0x02, 0xCC, 0x72}};

    void SetTemplateID(const std::string& id) const { Call(4, id); }
    double Sum() const { return Call<double>(5); }
    void SetSum(double sum) const { Call(6, sum); }
    bool CommissionIncluded() const { return Call<bool>(7); }
    void SetCommissionIncluded(bool included) const { Call(8, included); }
};

struct PaymentCommit : TPayGateClass {
    static constexpr CLSID kClass{0x8EBF933E, 0x55CD, 0x4E80, {0xBC, 0x24, 0xD0, 0x4C, 0x5E, 0x6B, 0xD2, 0x2D}};
    static constexpr IID kInterface{0xCD5363B6, 0x90CE, 0x4B3A, {0x83, 0x88, 0x90, 0xF1, 0x84, 0x1D, 0x01, 0x90}};

    void SetSessionNumber(const std::string& number) const { Call(2, number); }
    void SetReceiptNumber(const std::string& number) const { Call(4, number); }
    void SetCashier(const std::string& name) const { Call(6, name); }
};

struct TemplateRequest : TPayGateClass {
    static constexpr CLSID kClass{0x2CDE19E4, 0xA5A3, 0x46AF, {0x99, 0x09, 0x90, 0xDB, 0xD3, 0x01, 0x18, 0x1C}};
    static constexpr IID kInterface{0xC54AE6C5, 0x7904, 0x441A, {0xB9, 0x01, 0xC2, 0xEE, 0x84, 0xB3, 0xB1, 0x5D}};

    void SetProviderID(const std::string& id) const { Call(6, id); }
    std::string Account() const { return Call<std::string>(7); }
    void SetAccount(const std::string& account) const { Call(8, account); }
    double DefaultSum() const { return Call<double>(13); }
    void SetDefaultSum(double sum) const { Call(14, sum); }
    void SetFeeIncluded(bool included) const { Call(24, included); }
};

template <class Element>
struct IPayGateList : TDualTable {
    int Count() const { return Call<int>(2); }
    // Counts from 1.
    Element Item(int position) const { return Call<Element>(3, position); }
};

struct IExtraProperty : TDualTable {
    std::string Name() const { return Call<std::string>(3); }
    std::string Value() const { return Call<std::string>(5); }
    bool Printable() const { return Call<bool>(7); }
};

struct IPaymentTemplate : TDualTable {
    std::string ID() const { return Call<std::string>(1); }
    std::string Name() const { return Call<std::string>(3); }
    std::string ProviderID() const { return Call<std::string>(5); }
    std::string Account() const { return Call<std::string>(7); }
    double Sum() const { return Call<double>(13); }
    bool FixedSum() const { return Call<bool>(15); }
    double Commission() const { return Call<double>(17); }
    auto ExtraProperties() const { return Call<IPayGateList<IExtraProperty>>(19); }
    std::string ErrorText() const { return Call<std::string>(20); }
    bool CommissionIncluded() const { return Call<bool>(23); }
    bool CommissionFree() const { return Call<bool>(25); }
};

using IPaymentTemplates = IPayGateList<IPaymentTemplate>;
using ILinkedTemplatesList = IPayGateList<IPaymentTemplate>;

struct IPaymentTemplateSet : TDualTable {
    std::string Name() const { return Call<std::string>(3); }
    double Sum() const { return Call<double>(5); }
    bool SeparatePaymentForbidden() const { return Call<bool>(9); }
    auto Templates() const { return Call<ILinkedTemplatesList>(11); }
};

using IPaymentTemplateSets = IPayGateList<IPaymentTemplateSet>;

struct ICabinet : TDualTable {
    auto Templates() const { return Call<IPaymentTemplates>(1); }
    auto TemplateSets() const { return Call<IPaymentTemplateSets>(2); }
};

struct IPayment : TDualTable {
    std::string ID() const { return Call<std::string>(1); }
    DATE ServerTime() const { return Call<DATE>(3); }
};

struct ICommitResult : TDualTable {
    DATE ServerTime() const { return Call<DATE>(3); }
};

struct ITerminal : TDualTable {
    int Number() const { return Call<int>(3); }
    std::string HeaderText() const { return Call<std::string>(9); }
    std::string AddressA() const { return Call<std::string>(17); }
    std::string AddressB() const { return Call<std::string>(21); }
    std::string HelpDesk() const { return Call<std::string>(23); }
};

struct IConnection : TDualTable {
    // The two collections and their items are read by name.
    TOleObject GetProviders() const { return TOleObject(Call<TDualTable>(1).Object); }
    std::string GetProvidersDigest() const { return Call<std::string>(2); }
    TOleObject GetCategories() const { return TOleObject(Call<TDualTable>(3).Object); }
    std::string GetCategoriesDigest() const { return Call<std::string>(4); }
    auto GetTerminalInfo() const { return Call<ITerminal>(5); }

    // Gives the new template's identifier.
    auto CreateTemplate(const ICustomerAuth& customer, const TemplateRequest& request) const {
        return Call<std::string>(6, customer, request);
    }
    void DeleteTemplate(const ICustomerAuth& customer, const std::string& id) const { Call(7, customer, id); }
    auto CreatePayment(const ICustomerAuth& customer, const PaymentRequest& request) const {
        return Call<IPayment>(8, customer, request);
    }
    double CalcCommission(const CommissionRequest& request) const { return Call<double>(13, request); }
    auto GetTemplate(const ICustomerAuth& customer, const std::string& id) const {
        return Call<IPaymentTemplate>(15, customer, id);
    }
    auto GetCabinet(const ICustomerAuth& customer) const { return Call<ICabinet>(18, customer, VARIANT{}, VARIANT{}); }
    void CreateCabinet(const ICustomerAuth& customer) const { Call(19, customer); }
    auto CommitPayment(const std::string& paymentId, const PaymentCommit& request) const {
        return Call<ICommitResult>(21, paymentId, request);
    }
};

struct IConnectionFactory : TPayGateClass {
    static constexpr CLSID kClass{0x8742E0D7, 0xF894, 0x4416, {0x94, 0x0F, 0x06, 0x0B, 0x7C, 0x67, 0x82, 0x7D}};

    void AddServer(const std::string& host, int port) const { Call(1, host, port); }
    void SetApplicationKey(const std::string& key) const { Call(3, key); }
    void SetClientVersion(const std::string& version) const { Call(5, version); }
    auto CreateConnection(const std::string& certificatePath, int terminalId) const {
        return Call<IConnection>(6, certificatePath, terminalId);
    }
    void SetServerCertificate(const std::string& path) const { Call(8, path); }
    void SetConnectTimeout(int milliseconds) const { Call(10, milliseconds); }
    void SetResponseTimeout(int milliseconds) const { Call(14, milliseconds); }
};
