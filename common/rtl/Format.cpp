#include "common/rtl/Format.h"

#include <charconv>
#include <optional>

#include "common/rtl/Exceptions.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

struct Field {
    bool LeftAligned = false;
    size_t Width = 0;
    std::optional<size_t> Precision;
    char Kind = '\0';
};

// Reads what follows a percent sign and removes it from `rest`.
Field TakeField(std::string_view& rest) {
    const auto take = [&](char ch) {
        const bool found = rest.starts_with(ch);
        rest.remove_prefix(found);
        return found;
    };
    const auto takeNumber = [&] {
        size_t number = 0;
        rest = {std::from_chars(rest.begin(), rest.end(), number).ptr, rest.end()};
        return number;
    };

    Field field;
    field.LeftAligned = take('-');
    field.Width = takeNumber();
    if (take('.')) field.Precision = takeNumber();
    if (!rest.empty()) field.Kind = rest.front();
    take(field.Kind);
    return field;
}

std::string Digits(std::uint64_t number, int base, size_t leastDigits) {
    char buffer[20];
    std::string digits = AnsiUpperCase({buffer, std::to_chars(buffer, std::end(buffer), number, base).ptr});
    if (digits.size() < leastDigits) digits.insert(0, leastDigits - digits.size(), '0');
    return digits;
}

std::optional<std::string> FieldText(const Field& field, const TFormatArgument& argument, char separator) {
    if (const auto* integer = std::get_if<TFormatArgument::Integer>(&argument.Value)) {
        const size_t leastDigits = field.Precision.value_or(0);
        if (field.Kind == 'd' && integer->Signed < 0) {
            return '-' + Digits(0 - static_cast<std::uint64_t>(integer->Signed), 10, leastDigits);
        }
        if (field.Kind == 'd' || field.Kind == 'u') return Digits(integer->Unsigned, 10, leastDigits);
        if (field.Kind == 'x') return Digits(integer->Unsigned, 16, leastDigits);
    } else if (const auto* real = std::get_if<double>(&argument.Value)) {
        if (field.Kind == 'f') return FloatToFixed(*real, field.Precision.value_or(2), separator);
        if (field.Kind == 'g') return FloatToStr(*real, separator);
    } else if (field.Kind == 's') {
        const auto text = std::get<std::string_view>(argument.Value);
        return std::string(text.substr(0, field.Precision.value_or(text.size())));
    }
    return std::nullopt;
}

}  // namespace

std::string FormatWithSeparator(char separator, std::string_view pattern,
                                std::initializer_list<TFormatArgument> arguments) {
    std::string result;
    std::string_view rest = pattern;
    auto argument = arguments.begin();
    for (size_t sign; (sign = rest.find('%')) != std::string_view::npos;) {
        result += rest.substr(0, sign);
        rest.remove_prefix(sign + 1);
        const Field field = TakeField(rest);
        if (field.Kind == '%') {
            result += '%';
            continue;
        }

        const auto text = argument == arguments.end() ? std::nullopt : FieldText(field, *argument++, separator);
        if (!text) throw EConvertError("Формат \"" + std::string(pattern) + "\" не соответствует аргументам");
        const std::string padding(field.Width > text->size() ? field.Width - text->size() : 0, ' ');
        result += field.LeftAligned ? *text + padding : padding + *text;
    }
    return result += rest;
}
