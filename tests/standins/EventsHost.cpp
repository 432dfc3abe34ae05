#include "tests/standins/EventsHost.h"

#include "common/rtl/ComServer.h"
#include "common/rtl/Format.h"

namespace {

template <class Answer>
Answer Take(std::deque<Answer>& queue, Answer otherwise = {}) {
    if (queue.empty()) return otherwise;
    Answer next = queue.front();
    queue.pop_front();
    return next;
}

}  // namespace

EventsHost::EventsHost(Driver& driver) : driver_(driver) {
    driver_.Set("RemitraEvents", static_cast<IUnknown*>(this));
}

EventsHost::~EventsHost() {
    driver_.Object()->put_RemitraEvents(nullptr);
}

STDMETHODIMP EventsHost::QueryInterface(REFIID id, void** object) {
    const bool known = id == IID_IUnknown || id == IID_IDispatch || id == IID_IRemitraEvents;
    *object = known ? static_cast<IRemitraEvents*>(this) : nullptr;
    return known ? S_OK : E_NOINTERFACE;
}

HRESULT EventsHost::Event(const std::string& name, const std::string& arguments, const std::function<void()>& answer) {
    Calls.push_back(arguments.empty() ? name : name + ' ' + arguments);
    return ComGuard([&] {
        if (Failures.contains(name)) throw std::runtime_error(Failures[name]);
        if (answer) answer();
    });
}

STDMETHODIMP EventsHost::ShowInputDialog(LONG dialog, BSTR prompt, BSTR mask, BSTR* result) {
    return Event("ShowInputDialog", Format("%d '%s' '%s'", dialog, WideStrToStr(prompt), WideStrToStr(mask)),
                 [&] { *result = StrToWideStr(Take(Inputs)).Release(); });
}

STDMETHODIMP EventsHost::GetSum(BSTR param, BSTR prompt, double minSum, double maxSum, double initialSum, double step,
                                double* sum, LONG* result) {
    const std::string question = FormatWithDot("'%s' '%s' %g..%g =%g /%g", WideStrToStr(param), WideStrToStr(prompt),
                                               minSum, maxSum, initialSum, step);
    return Event("GetSum", question, [&] {
        *result = Sums.empty() ? 1 : 0;
        *sum = Take(Sums);
    });
}

STDMETHODIMP EventsHost::RegisterWare(BSTR text, BSTR id, double price, double quantity, BSTR payId, LONG* result) {
    EXPECT_EQ(quantity, 1);
    return Event("RegisterWare", {}, [&] {
        *result = Take(WareResults);
        if (*result == 0) Wares.push_back({WideStrToStr(text), WideStrToStr(id), price, WideStrToStr(payId)});
    });
}

STDMETHODIMP EventsHost::SelectProvider(IProviders* providers, IPinPayDelegate* delegate, LONG* index) {
    return Event("SelectProvider", {}, [&] {
        const Search search = Take(Searches);
        *index = search ? search(*providers, *delegate) : -1;
    });
}

STDMETHODIMP EventsHost::RegisterTransaction() {
    return Event("RegisterTransaction", {}, nullptr);
}

STDMETHODIMP EventsHost::DisplayShow(BSTR value, double sum) {
    return Event("DisplayShow", FormatWithDot("'%s' %g", WideStrToStr(value), sum), nullptr);
}

STDMETHODIMP EventsHost::PrintSlip() {
    return Event("PrintSlip", {}, [&] {
        Slips.push_back(driver_.Slip());
        if (OnPrint) OnPrint();
    });
}
