#include "ActiveX/PinPayProtocol/untPinPayProviderFilter.h"

#include <algorithm>

#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

namespace {

// A longer result is grouped under the categories' headers.
constexpr size_t kLongestPlainList = 20;
// By these first characters the host tells a header, and a provider that belongs under one.
constexpr char kHeaderMark = '\1';
constexpr char kMemberMark = '\2';

std::string SortKeyOf(const std::string& categoryId) {
    return PadLeft(categoryId, '0', 100);
}

// One provider's pattern that the library cannot use must not stop the search.
void IgnoringFailure(auto check) {
    try {
        check();
    } catch (const EOleSysError&) {
    }
}

}  // namespace

TProviderFilter::TProviderFilter(TPinPayProviders& catalogue) : catalogue_(&catalogue) {
    LogWriteMode("TProviderFilter.Create");
}

TProviderFilter::~TProviderFilter() {
    LogWriteMode("TProviderFilter.Destroy");
}

void TProviderFilter::Detach() {
    catalogue_ = nullptr;
    AccountCheck = {};
    list_.clear();
}

STDMETHODIMP TProviderFilter::FilterProviderNames(BSTR nameFilter, BSTR accountFilter, LONG* maskRangePassed,
                                                  BSTR* result) {
    if (!maskRangePassed) return E_POINTER;
    *maskRangePassed = 0;
    return ComReturn(result, [&] {
        if (!catalogue_) OleCheck(E_UNEXPECTED);
        Filter(WideStrToStr(nameFilter), WideStrToStr(accountFilter));
        std::string text;
        for (const TCurrentListRec& line : list_) text += line.Text + kLineBreak;
        *maskRangePassed = std::ranges::count(list_, TMatchState::Range, &TCurrentListRec::State) > 0;
        LogWriteMode(text);
        LogWriteMode(Format("FilterProviderNames complete. %u lines returned.", list_.size()));
        return StrToWideStr(text).Release();
    });
}

void TProviderFilter::Filter(const std::string& name, const std::string& account) {
    LogWriteMode("FilterProviderNames( " + name + " , " + account + ")...");
    const auto locked = catalogue_->Lock();
    list_.clear();
    catalogue_->RefreshWhenEmpty();

    const auto categories = catalogue_->Categories();
    const std::string wanted = AnsiUpperCase(name);
    TFilterList list;
    for (const TProviderRec& provider : catalogue_->Providers()) {
        if (!provider.HasOnePaymentProperty || AnsiUpperCase(provider.Name).find(wanted) == wanted.npos) continue;
        const TMatchState state = account.empty() ? TMatchState::Unchecked : MatchProvider(account, provider).State;
        if (state == TMatchState::Rejected) continue;
        const bool hasCategory = std::ranges::count(categories, provider.CategoryID, &TProviderCategory::ID) > 0;
        if (!hasCategory) LogWriteMode("Category " + provider.CategoryID + " not found");
        list.push_back({hasCategory ? kMemberMark + provider.Name : provider.Name, SortKeyOf(provider.CategoryID),
                        provider, state});
    }

    std::ranges::stable_sort(list, IsBetterMatch);
    if (list.size() > kLongestPlainList) GroupByCategory(list, categories);
    list_ = std::move(list);
}

bool TProviderFilter::IsBetterMatch(const TCurrentListRec& left, const TCurrentListRec& right) {
    return left.State != right.State ? left.State > right.State
                                     : AnsiCompareText(left.Provider->Name, right.Provider->Name) < 0;
}

void TProviderFilter::GroupByCategory(TFilterList& list, const std::vector<TProviderCategory>& categories) {
    TFilterList grouped;
    for (const TProviderCategory& category : categories) {
        const auto isMember = [&](const TCurrentListRec& line) { return line.Provider->CategoryID == category.ID; };
        if (std::ranges::none_of(list, isMember)) continue;
        grouped.push_back({kHeaderMark + category.Description, SortKeyOf(category.ID)});
    }
    // The sort is stable: each header stays ahead of its providers, and they stay in their order.
    std::ranges::move(list, std::back_inserter(grouped));
    const auto before = [](const std::string& left, const std::string& right) {
        return AnsiCompareText(left, right) < 0;
    };
    std::ranges::stable_sort(grouped, before, &TCurrentListRec::SortKey);
    list = std::move(grouped);
}

TProviderRec TProviderFilter::IdxToProviderID(int index) const {
    LogWriteMode(Format("IdxToProviderID %d", index));
    if (index < 0 || index >= std::ssize(list_)) {
        LogWriteMode(
            Format("TProviderFilter.Error. Bad provider index: %d There are %u items available.", index, list_.size()));
        return {};
    }
    if (!list_[index].Provider) LogWriteMode("TProviderFilter.Error. Selected item is a category!");
    return list_[index].Provider.value_or(TProviderRec());
}

TAccountMatch TProviderFilter::MatchProvider(const std::string& account, const TProviderRec& provider) const {
    using enum TMatchState;
    TAccountMatch match{Unchecked, account};
    IgnoringFailure([&] {
        for (const auto& mask : provider.InputMasks) {
            if (mask.Search.empty()) continue;
            match.State = Matches(account, mask.Search) ? InputMask : Rejected;
            if (match.State == Rejected) continue;
            match.Account = AccountCheck.Replace(account, mask.Transform);
            break;
        }
    });
    if (match.State == Rejected) return match;

    IgnoringFailure([&] {
        if (!provider.AccountMask.empty() && Matches(match.Account, provider.AccountMask)) match.State = AccountMask;
    });
    if (!provider.AccountRanges.empty()) {
        const auto holds = [&](const auto& range) {
            return range.First <= match.Account && match.Account <= range.Last;
        };
        match.State = std::ranges::any_of(provider.AccountRanges, holds) ? Range : Rejected;
    }
    return match;
}

bool TProviderFilter::Matches(const std::string& account, const std::string& pattern) const {
    AccountCheck.SetPattern(pattern);
    return AccountCheck.Test(account);
}

TPinPayDelegate::TPinPayDelegate() {
    LogWriteMode("TPinPayDelegate.Create");
}

STDMETHODIMP TPinPayDelegate::SetAccountNumber(BSTR accountNumber) {
    return ComGuard([&] {
        if (attached_) {
            AccountNumber = WideStrToStr(accountNumber);
        } else {
            LogWriteMode("TPinPayDelegate.SetAccountNumber при пустом Owner!");
        }
    });
}
