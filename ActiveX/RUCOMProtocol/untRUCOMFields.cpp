#include "ActiveX/RUCOMProtocol/untRUCOMFields.h"

#include <algorithm>

#include "ActiveX/base/untFieldValues.h"
#include "common/KmxHex.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"

namespace {

int NumberOr(std::string_view text, int otherwise) {
    return TryStrToInt(text).value_or(otherwise);
}

// Two digits from `at`, or `otherwise`.
int Pair(const std::string& digits, size_t at, int otherwise) {
    return at < digits.size() ? NumberOr(digits.substr(at, 2), otherwise) : otherwise;
}

// Fields are separated by ";" and by blanks outside double quotes.
std::vector<std::string> SplitRecord(std::string_view line) {
    std::vector<std::string> fields;
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && static_cast<unsigned char>(line[at]) <= ' ') ++at;
    };
    skipBlanks();
    while (at < line.size()) {
        std::string field;
        if (line[at] == '"') {
            for (++at; at < line.size(); ++at) {
                if (line[at] != '"') {
                    field += line[at];
                } else if (at + 1 < line.size() && line[at + 1] == '"') {
                    field += line[++at];
                } else {
                    ++at;
                    break;
                }
            }
        } else {
            while (at < line.size() && line[at] != ';' && static_cast<unsigned char>(line[at]) > ' ') {
                field += line[at++];
            }
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (at < line.size() && line[at] == ';') {
            ++at;
            skipBlanks();
            if (at == line.size()) fields.emplace_back();
        }
    }
    return fields;
}

// Minor units with the point before the last two digits.
std::string UnitsText(const std::string& digits) {
    std::string padded = ZeroPadLeft(digits, 3);
    return padded.insert(padded.size() - 2, ".");
}

}  // namespace

// A text of hexadecimal digits as the bytes that it stands for; a text that is not one stays as it came, since the
// terminal has acted by now.
std::string DecodedHex(const std::string& hex) {
    try {
        return Trim(HexToBinStr(hex));
    } catch (const std::exception&) {
        return hex;
    }
}

double FromMinorUnits(const std::string& minorUnits) {
    return FromKopecks(TryStrToInt64(minorUnits).value_or(0));
}

// An answer that names no real moment takes the present one.
std::string DateText(const std::string& yymmdd) {
    if (yymmdd.empty()) return DateToStr(Now());
    const auto date = TryEncodeDate(2000 + Pair(yymmdd, 0, 0), Pair(yymmdd, 2, 1), Pair(yymmdd, 4, 1));
    return DateToStr(date.value_or(Now()));
}

std::string TimeText(const std::string& hhmmss) {
    if (hhmmss.empty()) return TimeToStr(Now());
    const auto time = TryEncodeTime(Pair(hhmmss, 0, 0), Pair(hhmmss, 2, 0), Pair(hhmmss, 4, 0));
    return TimeToStr(time.value_or(Now()));
}

// The first day of the month; empty for an impossible one.
std::string ExpiryText(const std::string& yymm) {
    if (yymm.size() < 4) return {};
    const auto year = TryStrToInt(yymm.substr(0, 2));
    const auto month = TryStrToInt(yymm.substr(2, 2));
    if (!year || !month) return {};
    const auto date = TryEncodeDate(2000 + *year, *month, 1);
    return date ? DateToStr(*date) : std::string();
}

std::string OriginalTransaction(const std::string& referenceNumber) {
    const size_t first = referenceNumber.find(',');
    const size_t second = first == std::string::npos ? first : referenceNumber.find(',', first + 1);
    const std::string sequence = referenceNumber.substr(0, first);
    const std::string code =
        first == std::string::npos ? "" : referenceNumber.substr(first + 1, second - std::min(second, first + 1));
    const std::string moment = second == std::string::npos ? "" : referenceNumber.substr(second + 1);
    return moment + Format("%.6d", NumberOr(sequence, 0)) + code;
}

std::vector<std::string> JournalLines(const std::string& journal, int width) {
    constexpr const char* kLabels[] = {"Терминал:",
                                       "Код Операции:",
                                       "Число операций",
                                       "Карт. программа:",
                                       "Валюта транзакций:",
                                       "Общ. Сумма в валюте транз.:",
                                       "Общ. размер скидок в вал. транз.:",
                                       "Ориг. валюта опер.:",
                                       "Общ. сумма в вал. опер.:"};
    constexpr size_t kFields = 10;
    const std::string rule(std::max(width, 0), '-');
    std::vector<std::string> lines;
    for (const std::string& line : TStringList(journal)) {
        const std::vector<std::string> fields = SplitRecord(line);
        if (line.empty() || line[0] != 'r' || fields.size() != kFields) break;
        for (size_t index = 1; index < kFields; ++index) {
            const bool amount = index == 6 || index == 7 || index == 9;
            const std::string value = amount ? UnitsText(fields[index]) : fields[index];
            for (const std::string& part : TStringList(JustifyTwoColumnsWrap(kLabels[index - 1], value, ' ', width))) {
                lines.push_back(part);
            }
        }
        lines.push_back(rule);
    }
    if (lines.empty()) lines = {PadCenter("ЖУРНАЛ ПУСТ", ' ', width), rule};
    return lines;
}
