#include "ActiveX/operators/untOperatorsProperties.h"

#include <algorithm>

#include "ActiveX/base/untErrors.h"
#include "common/KmxRegistry.h"
#include "common/rtl/Exceptions.h"
#include "common/ui/KmxSelectString.h"

namespace {

// A count, and each operator as a nested text or a subkey. Those beyond the count are neither read nor removed.
class TOperatorsRow final : public TSettingsRow {
public:
    explicit TOperatorsRow(std::vector<TOperatorProperties>& operators) : operators_(operators) {}

    void SetDefault() override { operators_.clear(); }

    void SaveToText(TStringList& text) const override {
        text.SetValue(kCount, std::to_string(operators_.size()));
        for (int index = 0; index < std::ssize(operators_); ++index) {
            text.SetValue(NameOf(index), FoldLines(operators_[index].SaveToText(), kLineMark));
        }
    }

    void LoadFromText(const TStringList& text) override {
        operators_.clear();
        // Each operator takes a line, so a damaged count cannot fill the memory with blank ones.
        const int count = std::min(GetIntValueDef(text, kCount, 0), text.Count());
        for (int index = 0; index < count; ++index) {
            operators_.emplace_back().LoadFromText(UnfoldLines(GetValueDef(text, NameOf(index), ""), kLineMark));
        }
    }

    void SaveToRegistry(TRegistry& key, const std::string& path) const override {
        try {
            for (int index = 0; index < std::ssize(operators_); ++index) {
                TRegistry subkey;
                if (!subkey.OpenKey(PathOf(path, index), true)) return;
                operators_[index].SaveValues(subkey, PathOf(path, index));
            }
            key.WriteInteger(kCount, operators_.size());
        } catch (const ERegistryException&) {
            // The protocol's other settings are still to be saved.
        }
    }

    void LoadFromRegistry(const TRegistry& key, const std::string& path) override {
        operators_.clear();
        const int count = RegReadIntegerDef(key, kCount, 0);
        TRegistry subkey;
        for (int index = 0; index < count && subkey.OpenKeyReadOnly(PathOf(path, index)); ++index) {
            operators_.emplace_back().LoadValues(subkey, PathOf(path, index));
        }
    }

private:
    static constexpr char kCount[] = "OperatorsCount";
    static constexpr char kLineMark = '\7';

    static std::string NameOf(int index) { return "Operator" + std::to_string(index + 1); }
    static std::string PathOf(const std::string& path, int index) { return path + '\\' + NameOf(index); }

    std::vector<TOperatorProperties>& operators_;
};

}  // namespace

void TOperatorsProperties::DescribeOperators(TSettingsRows& rows) {
    rows.Add<TOperatorsRow>(Operators);
}

TOperatorProperties* TOperatorsProperties::GetOperator(int index) {
    return index >= 0 && index < GetCount() ? &Operators[index] : nullptr;
}

int TOperatorsProperties::IndexOfCode(std::string_view code) const {
    const auto found = std::ranges::find(Operators, code, &TOperatorProperties::Code);
    return found == Operators.end() ? -1 : found - Operators.begin();
}

void TOperatorsProperties::SetOperatorAt(int index, TOperatorProperties source) {
    TOperatorProperties* present = GetOperator(index);
    (present ? *present : Operators.emplace_back()).Assign(source);
}

void TOperatorsProperties::SetOperatorByCode(std::string_view code, const TOperatorProperties& source) {
    SetOperatorAt(IndexOfCode(code), source);
}

std::vector<TSelectItem> TOperatorsProperties::Names() const {
    std::vector<TSelectItem> names;
    for (int index = 0; index < GetCount(); ++index) names.push_back({Operators[index].Name, index});
    return names;
}

TOperatorProperties TOperatorsProperties::SelectOperator() const {
    if (Operators.empty()) throw EErrorDrv(kResultBadSettings, {.Extra = " (Не настроен ни один провайдер услуг)"});
    const auto index = GetCount() == 1 ? 0 : SelectString(Names(), "Выберите оператора", false, 0);
    if (!index) throw EErrorDrv(kResultInterrupted);
    return Operators.at(*index);
}
