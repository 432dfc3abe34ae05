// A host's events sink: it answers the driver's questions from queues and records what it is told.
//
//     EventsHost host(driver);
//     host.Inputs = {"9161234567"};
//     host.Sums = {100};
//     ...
//     EXPECT_THAT(host.Wares, ElementsAre(FieldsAre("Сотовая связь", "0", 100, _)));
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/standins/CallRecord.h"
#include "tests/support/Driver.h"

// It is the driver's sink while it lives. Its calls read "ShowInputDialog 3 'Введите номер' '###'", "GetSum 'Связь'
// 'Введите сумму:' 10..500 =100 /1" (limits, proposed sum, step), "DisplayShow 'Связь' 100", or just the event's name.
class EventsHost : public CallRecord, private IRemitraEvents {
public:
    struct Ware {
        std::string Text, ID;
        double Price;
        std::string ServicePayID;
    };
    // Gives the line chosen.
    using Search = std::function<int(IProviders&, IPinPayDelegate&)>;

    explicit EventsHost(Driver& driver);
    EventsHost(const EventsHost&) = delete;
    virtual ~EventsHost();

    // When a queue is empty, the cashier cancels.
    std::deque<std::string> Inputs;
    std::deque<double> Sums;
    std::deque<Search> Searches;
    // When this one is empty, a ware is taken.
    std::deque<int> WareResults;
    // The events that fail, by name, each with the text of its error.
    std::map<std::string, std::string> Failures;
    // Runs inside PrintSlip.
    std::function<void()> OnPrint;

    // Those that it has taken.
    std::vector<Ware> Wares;
    std::vector<std::vector<std::string>> Slips;

private:
    STDMETHODIMP QueryInterface(REFIID id, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    STDMETHODIMP ShowInputDialog(LONG dialog, BSTR prompt, BSTR mask, BSTR* result) override;
    STDMETHODIMP GetSum(BSTR param, BSTR prompt, double minSum, double maxSum, double initialSum, double step,
                        double* sum, LONG* result) override;
    STDMETHODIMP RegisterWare(BSTR text, BSTR id, double price, double quantity, BSTR payId, LONG* result) override;
    STDMETHODIMP SelectProvider(IProviders* providers, IPinPayDelegate* delegate, LONG* index) override;
    STDMETHODIMP RegisterTransaction() override;
    STDMETHODIMP DisplayShow(BSTR value, double sum) override;
    STDMETHODIMP PrintSlip() override;

    HRESULT Event(const std::string& name, const std::string& arguments, const std::function<void()>& answer);

    Driver& driver_;
};
