#include "ActiveX/GPNProtocol/untGPNAnswer.h"

#include <algorithm>
#include <vector>

#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Text.h"

namespace {

// Fields are counted from 1; one that the text lacks is empty.
class TResultFields {
public:
    explicit TResultFields(std::string_view text) {
        static constexpr std::string_view kDelimiters[] = {"\r\n", ","};
        size_t position = 0;
        while (auto field = NextTokenMulti(text, kDelimiters, position)) fields_.push_back(std::move(*field));
    }

    std::string operator[](size_t number) const { return number <= fields_.size() ? fields_[number - 1] : ""; }

private:
    std::vector<std::string> fields_;
};

// One or two digits from `at`; the present moment's value where they are no number.
int Part(const std::string& field, size_t at, int present) {
    const std::string digits = field.substr(std::min(at, field.size()), 2);
    if (digits.empty() || !std::ranges::all_of(digits, IsDigit)) return present;
    return std::stoi(digits);
}

// The result gives the day and month of the year that is running, and the hour and minute.
std::string ResultDate(const std::string& field) {
    const TDateTime now = Now();
    try {
        return DateToStr(EncodeDate(now.Year, Part(field, 2, now.Month), Part(field, 0, now.Day)));
    } catch (const EConvertError& error) {
        LogWriteMode(std::string("Ошибка декодирования даты: ") + error.what() + "\r\nДанные: " + field);
        return DateToStr(now);
    }
}

std::string ResultTime(const std::string& field) {
    const TDateTime now = Now();
    try {
        return TimeToStr(EncodeTime(Part(field, 0, now.Hour), Part(field, 2, now.Minute), 0));
    } catch (const EConvertError& error) {
        LogWriteMode(std::string("Ошибка декодирования времени: ") + error.what() + "\r\nДанные: " + field);
        return TimeToStr(now);
    }
}

}  // namespace

TGPNAuthorization ReadGPNResult(std::string_view text) {
    const TResultFields fields(text);
    return {
        .TerminalID = fields[1],
        .MessageType = fields[2],
        .CardNumber = fields[5],
        .TransDate = ResultDate(fields[10]),
        .TransTime = ResultTime(fields[11]),
        .ResponseCode = fields[15],
        .AuthCode = fields[17],
        .ReferenceNumber = fields[18] + ' ' + fields[4],
    };
}

std::string GPNReceiptText(std::string_view text) {
    std::string receipt;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) receipt += '\r';
        receipt += text[i];
    }
    return receipt;
}

TGPNAnswer SplitGPNAnswer(std::string_view answer) {
    const size_t blank = answer.find(' ');
    if (blank == std::string_view::npos) return {std::string(answer), ""};
    const size_t end = answer.find('\'', blank + 1);
    return {std::string(answer.substr(0, blank)),
            std::string(answer.substr(blank + 1, end == std::string_view::npos ? end : end - blank - 1))};
}
