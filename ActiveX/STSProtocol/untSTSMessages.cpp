#include "ActiveX/STSProtocol/untSTSMessages.h"

#include <climits>
#include <vector>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

constexpr size_t kAnswerFields = 15;

// Fields numbered from 1; a missing one is empty.
class TAnswerFields {
public:
    explicit TAnswerFields(std::string_view text) {
        size_t start = 0;
        while (fields_.size() < kAnswerFields) {
            const size_t end = text.find(';', start);
            fields_.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }

    const std::string& operator[](size_t number) const {
        static const std::string empty;
        return number <= fields_.size() ? fields_[number - 1] : empty;
    }

private:
    std::vector<std::string> fields_;
};

}  // namespace

TSTSOriginal ParseSTSReference(const std::string& reference) {
    const size_t end = reference.find(';');
    if (end == std::string::npos) throw EErrorDrvProperty(kResultBadReferenceNumber);
    // An amount that does not fit the library's integer would be another amount there.
    const std::optional<std::int64_t> kopecks = TryStrToInt64(reference.substr(0, end));
    if (!kopecks || *kopecks < INT32_MIN || *kopecks > INT32_MAX) throw EErrorDrvProperty(kResultBadReferenceNumber);
    const size_t next = reference.find(';', end + 1);
    return {static_cast<std::int32_t>(*kopecks), reference.substr(end + 1, next - end - 1)};
}

TSTSAuthorization ParseSTSAnswer(std::string_view answer, std::int32_t kopecks) {
    const TAnswerFields fields(answer);
    TSTSAuthorization result{
        .ResultCode = StrToInt(fields[1]),
        .Message = OemToAnsiStr(fields[2]),
        .AuthCode = fields[3],
    };
    if (result.ResultCode != 0) return result;
    // The centre has approved: a moment that it names badly must not undo that.
    const std::string& date = fields[4];
    const std::string& time = fields[5];
    result.Moment =
        date.size() == 8 && time.size() == 6 ? MomentFromDigits("yyyymmddhhnnss", date + time) : std::nullopt;
    result.TerminalID = fields[6];
    result.MerchNumber = fields[7];
    result.CardType = fields[8];
    result.CardNumber = fields[9];
    result.Reference =
        std::to_string(kopecks) + ';' + fields[3] + ';' + fields[13] + ';' + fields[14] + ';' + fields[15];
    return result;
}

TSTSJournalAnswer ParseSTSJournalAnswer(std::string_view answer) {
    const TAnswerFields fields(answer);
    return {StrToInt(fields[1]), fields[2]};
}
