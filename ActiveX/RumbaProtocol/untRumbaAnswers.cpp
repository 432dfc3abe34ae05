/*
 * Turns the hotel system's text answers into cards and guests. Each line is split into fields by
 * SplitRumbaFields, and TFields then reads them by number and converts them.
 */
#include "ActiveX/RumbaProtocol/untRumbaAnswers.h"

#include "common/rtl/Numbers.h"

namespace {

class TFields {
public:
    explicit TFields(std::string_view line) : fields_(SplitRumbaFields(line)) {}

    // Counted from 1, as the configuration's documents count them.
    const std::string& Text(size_t number) const {
        // Static because a reference is returned: it must outlive the call. Numbers start at 1; 0
        // would pass the test below and index outside the fields.
        static const std::string kMissing;
        return number <= fields_.size() ? fields_[number - 1] : kMissing;
    }
    double Number(size_t number) const { return StrToFloat(Text(number), '.'); }
    int Integer(size_t number) const { return StrToInt(Text(number)); }
    bool Flag(size_t number) const { return StrToBool(Text(number)); }

private:
    std::vector<std::string> fields_;
};

}  // namespace

std::vector<std::string> SplitRumbaFields(std::string_view line) {
    // Starts with one field, so an empty line yields one empty field. The line a,"b,c",d yields a,
    // then b,c, then d.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TRumbaCard ReadRumbaCard(std::string_view answer) {
    const TFields fields(answer);
    TRumbaCard card;
    card.Used = fields.Number(1);
    // The value is dropped, but the conversion still rejects an answer whose seventh field is no
    // flag.
    fields.Flag(7);
    card.Blocked = fields.Flag(8);
    card.BlockReason = fields.Text(9);
    card.Limit = fields.Number(10);
    fields.Integer(11);
    card.Currency = fields.Text(14);
    return card;
}

std::vector<TRumbaGuest> ReadRumbaGuests(std::string_view answer) {
    std::vector<TRumbaGuest> guests;
    while (!answer.empty()) {
        // The last line may lack its line break: `end` is then npos, substr takes the rest, and
        // the loop ends.
        const size_t end = answer.find('\n');
        const std::string_view line = answer.substr(0, end);
        answer = end == answer.npos ? std::string_view() : answer.substr(end + 1);
        if (line.empty()) continue;
        const TFields fields(line);
        // Read for the conversion check alone, as is the tenth field.
        fields.Integer(2);
        fields.Number(10);
        guests.push_back({fields.Text(1), fields.Text(4), fields.Text(11)});
    }
    return guests;
}
