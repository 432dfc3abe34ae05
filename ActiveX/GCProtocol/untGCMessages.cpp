#include "ActiveX/GCProtocol/untGCMessages.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "ActiveX/base/untErrors.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"

namespace {

// The fields of the status file's second line, counted from 1.
enum TStatusField {
    kMsgNumber = 1,
    kTransID = 2,
    kCardNumber = 4,
    kMoment = 7,
    kAuthCodeHead = 9,
    kAuthCodeTail = 10,
    kDiscount = 11,
    kBonus = 12,
    kStatusFields = 12,
};

// An empty field at the end counts too.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    size_t position = 0;
    while (auto field = NextToken(line, ",", true, position)) fields.push_back(std::move(*field));
    return fields;
}

std::optional<int> TwoDigits(std::string_view text, size_t at) {
    if (text.size() < at + 2 || !IsDigit(text[at]) || !IsDigit(text[at + 1])) return std::nullopt;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// "DD.MM.YY HH:MM:SS"
std::optional<TDateTime> Moment(std::string_view text) {
    constexpr size_t kAt[] = {0, 3, 6, 9, 12, 15};
    std::array<int, 6> parts{};
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto part = TwoDigits(text, kAt[i]);
        if (!part) return std::nullopt;
        parts[i] = *part;
    }
    auto moment = TryEncodeDate(2000 + parts[2], parts[1], parts[0]);
    const auto time = TryEncodeTime(parts[3], parts[4], parts[5]);
    if (!moment || !time) return std::nullopt;
    moment->Hour = time->Hour;
    moment->Minute = time->Minute;
    moment->Second = time->Second;
    return moment;
}

void TakeFields(const std::vector<std::string>& fields, TGCAnswer& answer) {
    const auto field = [&](int number) -> const std::string& { return fields[number - 1]; };
    const auto messageNumber = TryStrToInt(field(kMsgNumber));
    const auto transID = TryStrToInt(field(kTransID));
    // Without the numbers the line is not the program's answer to this operation, so nothing of it counts.
    if (!messageNumber || !transID) return;
    answer.MsgNumber = *messageNumber;
    answer.TransID = *transID;
    answer.CardNumber = field(kCardNumber);
    answer.AuthCode = field(kAuthCodeHead) + field(kAuthCodeTail);
    answer.Discount = TryStrToFloat(field(kDiscount), '.').value_or(0);
    answer.Bonus = TryStrToFloat(field(kBonus), '.').value_or(0);
}

// Where the second line of a text begins, or its end.
size_t SecondLine(std::string_view text) {
    const size_t end = std::min(text.find_first_of("\r\n"), text.size());
    if (end == text.size()) return end;
    return text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
}

std::string Amount(double sum) {
    return FloatToFixed(sum, 2, '.');
}

// 7xy with x from 4 to 9 and y from 1 to 7; what follows the third digit does not count.
bool IsStoreCardCode(std::string_view code) {
    return code.size() >= 3 && code[0] == '7' && code[1] >= '4' && code[1] <= '9' && code[2] >= '1' && code[2] <= '7';
}

std::string CommandValue(const std::string& value, int code) {
    const bool splits = std::ranges::any_of(
        value, [](char ch) { return static_cast<unsigned char>(ch) <= ' ' || ch == '"' || ch == '\x7F'; });
    if (splits || value.starts_with('-')) throw EErrorDrvProperty(code);
    return value;
}

}  // namespace

std::string GCCommandLine(const TGCRequest& request) {
    const std::string code = std::to_string(request.Code);
    std::string line = " netcash.cfg ";
    if (request.Code == 0) {
        line += Amount(request.Amount);
    } else if (request.Code == 4) {
        line += '-' + Amount(request.Amount);
    } else if (IsStoreCardCode(code)) {
        // An activation without a sum and a balance request carry a fixed value in the amount's place.
        line += code[2] == '1' ? "1" : code[2] == '7' ? "0" : Amount(request.Amount);
        line += " -m " + code;
        if (!request.CardText.empty()) {
            line += (request.SecondReader ? " -i2 " : " -i1 ") + CommandValue(request.CardText, request.CardError);
        }
        if (!request.Guid.empty()) line += " -guid " + CommandValue(request.Guid, kResultBadReferenceNumber);
        if (!request.Cid.empty()) line += " -cid " + request.Cid;
    } else {
        throw EErrorDrv(kResultBadTransType);
    }
    if (!request.AddParam.empty()) line += (request.AddParam.starts_with(' ') ? "" : " ") + request.AddParam;
    return line;
}

TGCAnswer ParseGCStatus(std::string_view status) {
    const TStringList lines(status);
    if (lines.Count() == 0) throw std::runtime_error("Файл status.txt пуст");
    TGCAnswer answer;
    answer.Message = lines[0];
    const size_t comma = answer.Message.find(',');
    if (comma != std::string::npos) answer.ResponseCode = answer.Message.substr(0, comma);

    const std::vector<std::string> fields = lines.Count() > 1 ? Fields(lines[1]) : std::vector<std::string>{};
    if (fields.size() >= kStatusFields) TakeFields(fields, answer);
    const TDateTime moment = (fields.size() >= kMoment ? Moment(fields[kMoment - 1]) : std::nullopt).value_or(Now());
    answer.TransDate = DateToStr(moment);
    answer.TransTime = TimeToStr(moment);
    return answer;
}

void MaskStatusCard(std::string& status) {
    const size_t line = SecondLine(status);
    const size_t lineEnd = std::min(status.find_first_of("\r\n", line), status.size());
    size_t start = line;
    for (int field = 1; field < kCardNumber; ++field) {
        start = status.find(',', start);
        if (start >= lineEnd) return;
        ++start;
    }
    const size_t end = std::min(status.find(',', start), lineEnd);
    status.replace(start, end - start, MaskCardNumber(status.substr(start, end - start)));
}

int ParseGCBalance(std::string_view parameters) {
    bool inSection = false;
    for (size_t start = 0; start <= parameters.size();) {
        const size_t end = std::min(parameters.find('\n', start), parameters.size());
        const std::string line = Trim(parameters.substr(start, end - start));
        start = end + 1;
        if (line.starts_with('[')) {
            if (inSection) return 0;
            inSection = SameText(Trim(std::string_view(line).substr(1, line.find(']') - 1)), "CONTEINER_31");
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos || !SameText(Trim(line.substr(0, equals)), "AVAILABLE_BALANCE")) {
            continue;
        }
        std::string value = Trim(std::string_view(line).substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return TryStrToInt(value).value_or(0);
    }
    return 0;
}
