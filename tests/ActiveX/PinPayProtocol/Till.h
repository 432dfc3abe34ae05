// What the PinPay tests share: a gateway with two providers and a customer's template, and the host of a till.
#pragma once

#include "tests/standins/EventsHost.h"
#include "tests/standins/PayGate.h"
#include "tests/support/FailureTable.h"

inline constexpr int kPinPay = 36;
inline constexpr int kPayment = 9, kFromChange = 18, kConfirm = 19, kFinish = 20;
inline const std::string kPhone = "9161234567";

// The customer gives a telephone number, and the cashier is asked to confirm nothing.
struct Till {
    explicit Till(Driver& tillDriver) : driver(tillDriver) {
        gate.Categories = {{"1", "Связь"}, {"2", "Дом"}};
        gate.Providers = {
            {.ID = "10",
             .Name = "Мобильная связь",
             .Category = "1",
             .MinSum = 10,
             .MaxSum = 15000,
             .InputMasks = {{"^8(\\d{10})$", "$1"}, {"^(\\d{10})$", "$1"}},
             .Ranges = {{"9030000000", "9039999999"}},
             .Properties =
                 {{"2", "ИНН", "7700"}, {"x", "Банк", "Первый"}, {"0", "Тайна", "!", false}, {"1", "Кому", "ПАО"}},
             .AccountField = "Телефон"},
            {.ID = "20", .Name = "Вода", .Category = "2", .AccountMask = "^8\\d{10}$"},
        };
        gate.Templates = {{.ID = "T1",
                           .Name = "Мой телефон",
                           .ProviderID = "10",
                           .Account = "9035550011",
                           .Sum = 100,
                           .Commission = 3,
                           .Properties = {{"", "Регион", "Тверь"}, {"", "Скрыто", "да", false}}}};
        driver.SetProtocolSettings({{"InputTypes", "8"},
                                    {"TerminalID", "501"},
                                    {"ConfirmCreateCabinet", "0"},
                                    {"ConfirmCreateTemplate", "0"},
                                    {"ConfirmDeleteTemplate", "0"},
                                    {"ConfirmPayment", "0"}});
        driver.Set("CharLineLength", 38);
    }

    Operator::Step& Menu(Driver::Where where = Driver::Where::current()) {
        return driver.Operator.Expect("Удаление шаблона платежа\nВыход", where);
    }
    void Box(const std::string& text, const std::string& button = "ОК",
             Driver::Where where = Driver::Where::current()) {
        driver.Operator.Expect(text, where).Press(button);
    }

    // A dialogue with the customer of that telephone.
    int Dialogue(int operation = kPayment, double sum = 1) {
        host.Inputs.push_front(kPhone);
        const int code = driver.Authorize(operation, sum);
        driver.Operator.Verify();
        return code;
    }
    int Confirm(const std::string& payId) { return driver.Authorize(kConfirm, 1, {{"ServicePayID", payId}}); }

    Driver& driver;
    PayGate gate{driver.PathAC()};
    EventsHost host{driver};
};

struct DriverOwner {
    Driver owned{kPinPay};
};

class PinPay : public testing::Test, DriverOwner, public Till {
protected:
    PinPay() : Till(owned) {}
};

struct Found {
    HRESULT Status;
    LONG InRange;
    std::vector<std::string> Lines;
};

inline Found Filter(IProviders& providers, const std::string& name, const std::string& account = {}) {
    Found found{};
    TBstr text;
    found.Status = providers.FilterProviderNames(StrToWideStr(name).Get(), StrToWideStr(account).Get(), &found.InRange,
                                                 text.Put());
    for (const std::string& line : TStringList(WideStrToStr(text.Get()))) found.Lines.push_back(line);
    return found;
}

// The cashier finds that provider, having perhaps typed an account as well.
inline EventsHost::Search Choose(const std::string& name, const std::string& account = {}) {
    return [=](IProviders& providers, IPinPayDelegate& delegate) {
        EXPECT_EQ(Filter(providers, name).Lines.size(), 1u);
        if (!account.empty()) delegate.SetAccountNumber(StrToWideStr(account).Get());
        return 0;
    };
}
