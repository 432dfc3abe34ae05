#include "ActiveX/base/untSettingsRows.h"

#include "ActiveX/base/untErrors.h"
#include "common/KmxHex.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

class TNestedRow final : public TSettingsRow {
public:
    TNestedRow(std::string name, TSettings& settings, char lineMark)
        : name_(std::move(name)), settings_(settings), lineMark_(lineMark) {}

    void SetDefault() override { settings_.SetDefaults(); }
    void SaveToText(TStringList& text) const override {
        text.SetValue(name_, FoldLines(settings_.SaveToText(), lineMark_));
    }
    void LoadFromText(const TStringList& text) override {
        settings_.LoadFromText(UnfoldLines(text.Value(name_).value_or(""), lineMark_));
    }
    void SaveToRegistry(TRegistry& key, const std::string& path) const override { settings_.SaveValues(key, path); }
    void LoadFromRegistry(const TRegistry& key, const std::string& path) override { settings_.LoadValues(key, path); }

private:
    std::string name_;
    TSettings& settings_;
    char lineMark_;
};

}  // namespace

std::string FoldLines(std::string_view text, char lineMark) {
    return ReplaceCharsInSetCopy(StringReplaceAll(text, kLineBreak, "\n"), kLineBreak, lineMark);
}

std::string UnfoldLines(std::string_view value, char lineMark) {
    return StringReplaceAll(value, {&lineMark, 1}, kLineBreak);
}

template <class Value>
void TValueRow<Value>::Assign(const Value& value) {
    if constexpr (kIsText) {
        field_ = value.substr(0, maxLength_);
    } else {
        field_ = value;
    }
}

template <class Value>
std::string TValueRow<Value>::ToText() const {
    if constexpr (std::is_same_v<Value, bool>) {
        return asDigit_ && field_ ? "1" : BoolToStr(field_);
    } else if constexpr (std::is_same_v<Value, int>) {
        return std::to_string(field_);
    } else if constexpr (std::is_same_v<Value, double>) {
        return FloatToStr(field_);
    } else {
        if (asLetterHex_) return BytesToLetterHex(field_);
        return lineMark_ ? FoldLines(field_, lineMark_) : field_;
    }
}

template <class Value>
std::optional<Value> TValueRow<Value>::FromText(const std::string& text) const {
    if constexpr (std::is_same_v<Value, bool>) {
        if (strict_) return asDigit_ ? StrToInt(text) != 0 : StrToBool(text);
        return TryStrToBool(text);
    } else if constexpr (std::is_same_v<Value, int>) {
        return strict_ ? StrToInt(text) : TryStrToInt(text);
    } else if constexpr (std::is_same_v<Value, double>) {
        return TryStrToFloat(text);
    } else {
        if (asLetterHex_) return LetterHexToBytes(text);
        return lineMark_ ? UnfoldLines(text, lineMark_) : text;
    }
}

template <class Value>
void TValueRow<Value>::SaveToText(TStringList& text) const {
    const std::string value = ToText();
    if (!omitEmpty_ || !value.empty()) text.SetValue(name_, value);
}

template <class Value>
void TValueRow<Value>::LoadFromText(const TStringList& text) {
    const auto value = text.Value(name_);
    const std::optional<Value> read = value ? FromText(*value) : std::nullopt;
    if constexpr (std::is_same_v<Value, int>) {
        if (read && !InLimits(*read)) throw EErrorDrv(kResultBadSettings, {.Extra = Format(" (%s=%s)", name_, *value)});
    }
    Assign(read.value_or(missingInText_));
}

template class TValueRow<bool>;
template class TValueRow<int>;
template class TValueRow<double>;
template class TValueRow<std::string>;

TValueRow<bool>& TSettingsRows::Flag(std::string name, bool& field, bool defaultValue) {
    return Add<TValueRow<bool>>(std::move(name), field, defaultValue);
}

TValueRow<int>& TSettingsRows::Number(std::string name, int& field, int defaultValue) {
    return Add<TValueRow<int>>(std::move(name), field, defaultValue);
}

TValueRow<double>& TSettingsRows::Float(std::string name, double& field, double defaultValue) {
    return Add<TValueRow<double>>(std::move(name), field, defaultValue);
}

TValueRow<std::string>& TSettingsRows::Text(std::string name, std::string& field, const std::string& defaultValue) {
    return Add<TValueRow<std::string>>(std::move(name), field, defaultValue);
}

void TSettingsRows::Nested(std::string name, TSettings& settings, char lineMark) {
    Add<TNestedRow>(std::move(name), settings, lineMark);
}

void TSettings::SetDefaults() {
    for (const auto& row : Rows()) row->SetDefault();
}

std::string TSettings::SaveToText() const {
    TStringList lines;
    for (const auto& row : Rows()) row->SaveToText(lines);
    return lines.Text();
}

void TSettings::LoadFromText(std::string_view text) {
    const TStringList lines(text);
    for (const auto& row : Rows()) row->LoadFromText(lines);
}

void TSettings::SaveValues(TRegistry& key, const std::string& path) const {
    for (const auto& row : Rows()) row->SaveToRegistry(key, path);
}

void TSettings::LoadValues(const TRegistry& key, const std::string& path) {
    for (const auto& row : Rows()) row->LoadFromRegistry(key, path);
}

TSettingsRows TSettings::Rows() const {
    TSettingsRows rows;
    // One description serves reading and writing; the const members only read through it.
    const_cast<TSettings*>(this)->Describe(rows);
    return rows;
}
