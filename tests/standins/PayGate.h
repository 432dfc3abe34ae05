// The PinPay gateway behind a PayGateClient.dll of our own. A test fills in what the gateway knows and reads what it
// was asked. Its interface tables are laid out here slot by slot, with nothing taken from the driver.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/rtl/Handles.h"
#include "tests/standins/CallRecord.h"

// It records the calls of the connection and what made it: "CreatePayment 4:9161234567 T1 100 added".
class PayGate : public CallRecord {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    struct Property {
        std::string ID, Name, Value;
        bool Printable = true;
    };
    struct Provider {
        std::string ID, Name, Category, AccountMask;
        double MinSum = 0, MaxSum = 0;
        Pairs InputMasks, Ranges;
        std::vector<Property> Properties;
        std::string AccountField;
        bool Payable = true;
    };
    struct Template {
        std::string ID, Name, ProviderID, Account;
        double Sum = 0, Commission = 0;
        bool FixedSum = false, CommissionIncluded = false, CommissionFree = false;
        std::string Error;
        std::vector<Property> Properties;
    };
    struct TemplateSet {
        std::string Name;
        double Sum = 0;
        bool OnlyWhole = false;
        std::vector<Template> Templates;
    };
    // Without a message it comes with no error information. With S_OK the call does nothing and gives no result.
    struct Failure {
        std::string Message;
        HRESULT Status = E_FAIL;
    };

    // Puts the library into the folder. It fails the test when it is unloaded while objects of it are held.
    explicit PayGate(const std::string& folder);
    PayGate(const PayGate&) = delete;
    ~PayGate();

    std::string Digest = "d1";
    std::vector<Provider> Providers;
    Pairs Categories;
    bool HasCabinet = true;
    std::vector<Template> Templates;
    std::vector<TemplateSet> Sets;
    // Payments are "P1", "P2"..., made at the first time (noon of 15.03.2023) for a commission of 2%, and committed at
    // the second.
    double CreateTime = 45000.5;
    double CommitTime = 45000.75;
    // By the name of a connection's method, "CreateConnection", or a template's "ExtraProperties".
    std::map<std::string, Failure> Failures;

private:
    TLibraryHandle library_;
};
