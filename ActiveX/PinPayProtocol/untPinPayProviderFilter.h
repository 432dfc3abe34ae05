// The two objects that the host's provider search works with. The host may keep them for as long as it likes, so
// their owner detaches them before it dies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ActiveX/PinPayProtocol/untPinPayProviders.h"
#include "ActiveX/base/RemitraEvents.h"
#include "common/rtl/ComServer.h"

// How well an account fits a provider: the last of its checks that it has passed.
enum class TMatchState { Rejected, Unchecked, InputMask, AccountMask, Range };

struct TAccountMatch {
    TMatchState State;
    // As the provider's input mask has rewritten it.
    std::string Account;
};

class TProviderFilter : public TDualObject<IProviders> {
public:
    explicit TProviderFilter(TPinPayProviders& catalogue);
    ~TProviderFilter() override;

    // Lets go of the catalogue and of the gateway library's object.
    void Detach();

    STDMETHODIMP FilterProviderNames(BSTR nameFilter, BSTR accountFilter, LONG* maskRangePassed, BSTR* result) override;
    // The provider on that line of the last result; an empty record when there is none.
    TProviderRec IdxToProviderID(int index) const;
    TAccountMatch MatchProvider(const std::string& account, const TProviderRec& provider) const;

    IRegExp AccountCheck;

private:
    struct TCurrentListRec {
        std::string Text;
        std::string SortKey;
        // None for a category's header.
        std::optional<TProviderRec> Provider;
        TMatchState State = TMatchState::Unchecked;
    };
    using TFilterList = std::vector<TCurrentListRec>;

    void Filter(const std::string& name, const std::string& account);
    static void GroupByCategory(TFilterList& list, const std::vector<TProviderCategory>& categories);
    static bool IsBetterMatch(const TCurrentListRec& left, const TCurrentListRec& right);
    bool Matches(const std::string& account, const std::string& pattern) const;

    TPinPayProviders* catalogue_;
    TFilterList list_;
};

// Through it the host hands in the account that the cashier has typed into the search.
class TPinPayDelegate : public TDualObject<IPinPayDelegate> {
public:
    TPinPayDelegate();

    void Detach() { attached_ = false; }

    STDMETHODIMP SetAccountNumber(BSTR accountNumber) override;

    std::string AccountNumber;

private:
    bool attached_ = true;
};
