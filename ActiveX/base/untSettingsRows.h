// Settings as rows: a settings class names each of its fields once, and that one description gives the defaults, the
// name=value text that hosts keep and the values in the registry.
//
//     rows.Flag("ShowErrorPrompt", ShowErrorPrompt, false);
//     rows.Text("Password", Password).Protected();
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/rtl/StringList.h"

class TRegistry;

// A text of several lines as one value of a name=value text, with a control character for each line break.
std::string FoldLines(std::string_view text, char lineMark);
std::string UnfoldLines(std::string_view value, char lineMark);

// `path` is that of the open `key`, for rows that have subkeys.
class TSettingsRow {
public:
    virtual ~TSettingsRow() = default;

    virtual void SetDefault() = 0;
    virtual void SaveToText(TStringList& text) const = 0;
    virtual void LoadFromText(const TStringList& text) = 0;
    virtual void SaveToRegistry(TRegistry& key, const std::string& path) const = 0;
    virtual void LoadFromRegistry(const TRegistry& key, const std::string& path) = 0;
};

// One field. A value that is missing or does not convert takes the default.
template <class Value>
class TValueRow final : public TSettingsRow {
    static constexpr bool kIsText = std::is_same_v<Value, std::string>;

public:
    TValueRow(const std::string& name, Value& field, const Value& defaultValue)
        : name_(name),
          registryName_(name),
          field_(field),
          default_(defaultValue),
          missingInText_(defaultValue),
          missingInRegistry_(defaultValue) {}

    TValueRow& RegistryName(std::string name) { return With(registryName_, std::move(name)); }
    // For a stored form that lacks the value, where that is not to give what a new object has.
    TValueRow& WhenMissing(const Value& value) { return With(missingInText_, value).WhenMissingInRegistry(value); }
    TValueRow& WhenMissingInRegistry(const Value& value) { return With(missingInRegistry_, value); }
    // A text without this line leaves the field as it is.
    TValueRow& KeptWhenMissingInText() { return With(missingInText_, field_); }

    // In the text a true flag is 1, not -1.
    TValueRow& AsDigit() requires std::is_same_v<Value, bool> { return With(asDigit_, true); }

    // A value in the text that does not convert fails the load with EConvertError. A flag written as a digit must be
    // a number, any other flag a number or True or False.
    TValueRow& Strict() requires std::is_integral_v<Value> { return With(strict_, true); }
    // A number in the text outside these limits fails the load with kResultBadSettings and leaves the field as it
    // was; in the registry it counts as one that does not convert.
    TValueRow& Within(int least, int most) requires std::is_same_v<Value, int> {
        return With(limits_, std::optional(std::pair(least, most)));
    }

    // In the text the value's line breaks are this character.
    TValueRow& Lines(char lineMark) requires kIsText { return With(lineMark_, lineMark); }
    // And so are they in the registry.
    TValueRow& LinesInRegistry(char lineMark) requires kIsText { return With(registryLineMark_, lineMark); }
    // In the text each byte is two letters, so the value may hold control characters.
    TValueRow& AsLetterHex() requires kIsText { return With(asLetterHex_, true); }
    // The text has no line for an empty value.
    TValueRow& OmitEmpty() requires kIsText { return With(omitEmpty_, true); }
    // Nor has the registry a value for it.
    TValueRow& OmitEmptyInRegistry() requires kIsText { return With(omitEmptyInRegistry_, true); }
    // What is read is cut to this length.
    TValueRow& MaxLength(size_t length) requires kIsText { return With(maxLength_, length); }
    // An empty value in the registry counts as missing.
    TValueRow& NotEmptyInRegistry() requires kIsText { return With(notEmptyInRegistry_, true); }
    // A secret: the registry holds it encrypted for the current user. The host's text holds it as it is.
    TValueRow& Protected() requires kIsText { return With(protected_, true); }

    void SetDefault() override { field_ = default_; }
    void SaveToText(TStringList& text) const override;
    void LoadFromText(const TStringList& text) override;
    void SaveToRegistry(TRegistry& key, const std::string& path) const override;
    void LoadFromRegistry(const TRegistry& key, const std::string& path) override;

private:
    template <class Option>
    TValueRow& With(Option& option, Option value) {
        option = std::move(value);
        return *this;
    }

    void Assign(const Value& value);
    std::string ToText() const;
    std::optional<Value> FromText(const std::string& text) const;
    std::optional<Value> FromRegistry(const TRegistry& key) const;
    bool InLimits(int value) const { return !limits_ || (value >= limits_->first && value <= limits_->second); }

    std::string name_;
    std::string registryName_;
    Value& field_;
    Value default_;
    Value missingInText_;
    Value missingInRegistry_;
    std::optional<std::pair<int, int>> limits_;
    size_t maxLength_ = std::string::npos;
    char lineMark_ = '\0';
    char registryLineMark_ = '\0';
    bool asDigit_ = false;
    bool strict_ = false;
    bool asLetterHex_ = false;
    bool omitEmpty_ = false;
    bool omitEmptyInRegistry_ = false;
    bool notEmptyInRegistry_ = false;
    bool protected_ = false;
};

class TSettings;

class TSettingsRows {
public:
    TValueRow<bool>& Flag(std::string name, bool& field, bool defaultValue);
    TValueRow<int>& Number(std::string name, int& field, int defaultValue);
    TValueRow<double>& Float(std::string name, double& field, double defaultValue);
    TValueRow<std::string>& Text(std::string name, std::string& field, const std::string& defaultValue = {});
    // Other settings as one value of the text. In the registry their values stand beside ours.
    void Nested(std::string name, TSettings& settings, char lineMark);

    // A row of a kind of its own.
    template <class Row>
    Row& Add(auto&&... arguments) {
        rows_.push_back(std::make_unique<Row>(std::forward<decltype(arguments)>(arguments)...));
        return static_cast<Row&>(*rows_.back());
    }

    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

private:
    std::vector<std::unique_ptr<TSettingsRow>> rows_;
};

// Whatever describes itself in rows. A descendant's constructor calls SetDefaults.
class TSettings {
public:
    virtual ~TSettings() = default;

    void SetDefaults();
    std::string SaveToText() const;
    void LoadFromText(std::string_view text);
    void SaveValues(TRegistry& key, const std::string& path) const;
    void LoadValues(const TRegistry& key, const std::string& path);

private:
    // In the order of the text.
    virtual void Describe(TSettingsRows& rows) = 0;
    TSettingsRows Rows() const;
};
