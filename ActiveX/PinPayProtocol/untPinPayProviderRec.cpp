#include "ActiveX/PinPayProtocol/untPinPayProviderRec.h"

#include <climits>
#include <map>

#include "common/KmxNumUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Numbers.h"

namespace {

std::string Text(const TOleObject& object, std::string_view member) {
    const TVariant value = object.Get(member);
    return value.vt == VT_NULL ? std::string() : WithoutMarks(value.AsString());
}

std::string Flag(const TOleObject& object, std::string_view member) {
    return object.Get(member).AsBool() ? "1" : "0";
}

std::string Pairs(const TOleObject& collection, std::string_view first, std::string_view second) {
    std::string pairs;
    ForEachItem(collection,
                [&](const TOleObject& item) { pairs += Text(item, first) + '\t' + Text(item, second) + kItemMark; });
    return pairs;
}

template <class Pair>
std::vector<Pair> ParsePairs(std::string_view field) {
    std::vector<Pair> pairs;
    for (const std::string& item : SplitByChars(field, kItemMark)) {
        pairs.push_back({item.substr(0, item.find('\t')), StrBetween(item, "\t", {})});
    }
    return pairs;
}

// The printable ones, in the order of their ids.
std::string PrintPropertiesField(const TOleObject& properties) {
    std::map<int, std::string> byId;
    ForEachItem(properties, [&](const TOleObject& item) {
        if (!item.Get("forPrint").AsBool()) return;
        const std::string id = Text(item, "ID");
        byId[TryStrToInt(id).value_or(INT_MAX)] +=
            id + kValueMark + Text(item, "name") + kValueMark + Text(item, "data") + kItemMark;
    });
    std::string field;
    for (const auto& [id, items] : byId) field += items;
    return field;
}

std::string WithoutIds(std::string_view field) {
    std::string items;
    for (const std::string& item : SplitByChars(field, kItemMark))
        items += StrBetween(item, kValueMark, {}) + kItemMark;
    return items;
}

}  // namespace

std::string WithoutMarks(std::string text) {
    return ReplaceCharsInSetCopy(std::move(text), "\1\2\3\t\r\n", ' ');
}

std::string JoinFields(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields) line += ReplaceCharsInSetCopy(field, kFieldMark, ' ') + kFieldMark;
    line.pop_back();
    return line;
}

std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t position = 0;
    while (auto field = NextToken(line, kFieldMark, true, position)) fields.push_back(std::move(*field));
    return fields;
}

std::string SumField(double sum) {
    return FloatToStrSep('.', 2, 10, sum);
}

std::string TProviderRec::LineFromObject(const TOleObject& provider) {
    const bool hasRanges = provider.Get("needAccountRangeCheck").AsBool();
    return JoinFields({
        Text(provider, "name"),
        Text(provider, "ID"),
        Text(provider, "categoryID"),
        Text(provider, "accountMask"),
        SumField(provider.Get("minSum").AsFloat()),
        SumField(provider.Get("maxSum").AsFloat()),
        SumField(provider.Get("stepSum").AsFloat()),
        Pairs(provider.Object("userInputMask"), "searchMask", "transformMask"),
        PrintPropertiesField(provider.Object("extraProperties")),
        hasRanges ? Pairs(provider.Object("accountRanges"), "firstValue", "lastValue") : "",
        Flag(provider, "hasOnePaymentProperty"),
        Flag(provider, "isFeeIncluded"),
        Text(provider, "accountFieldName"),
    });
}

TProviderRec TProviderRec::LoadFromText(std::string_view line) {
    const auto sum = [](const std::string& text) { return ParseAmount(text, 10, false, 0); };
    auto fields = SplitFields(line);
    fields.resize(13);
    return {
        .Name = fields[0],
        .ID = fields[1],
        .CategoryID = fields[2],
        .AccountMask = fields[3],
        .MinSum = sum(fields[4]),
        .MaxSum = sum(fields[5]),
        .StepSum = sum(fields[6]),
        .InputMasks = ParsePairs<TInputMask>(fields[7]),
        .PrintProperties = WithoutIds(fields[8]),
        .AccountRanges = ParsePairs<TAccountRange>(fields[9]),
        .HasOnePaymentProperty = StrToInt(fields[10]) != 0,
        .IsFeeIncluded = StrToInt(fields[11]) != 0,
        .AccountFieldName = fields[12],
    };
}

std::string TProviderCategory::LineFromObject(const TOleObject& category) {
    return JoinFields({Text(category, "ID"), Text(category, "description")});
}

TProviderCategory TProviderCategory::LoadFromText(std::string_view line) {
    auto fields = SplitFields(line);
    fields.resize(2);
    return {fields[0], fields[1]};
}
