#include "ActiveX/UNICOMMProtocol/untUNICOMMExchFile.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "ActiveX/base/untFieldValues.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

constexpr char kSeparator = '/';

// The request's opening field.
constexpr const char* kPayment = "1";
constexpr const char* kReversal = "3";
constexpr const char* kAcknowledgement = "5";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct TField {
    int Number;
    std::string_view Value;
    size_t Offset;  // Of the value, in the text.
};

// Each field up to the first empty one, or the end of the text.
template <class Visit>
void ForEachField(std::string_view text, Visit visit) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find(kSeparator, start), text.size());
        const std::string_view field = text.substr(start, end - start);
        if (field.empty()) return;
        const bool numbered = field.size() >= 2 && IsDigit(field[0]) && IsDigit(field[1]);
        if (numbered) visit(TField{(field[0] - '0') * 10 + (field[1] - '0'), field.substr(2), start + 2});
        start = end + 1;
    }
}

std::string Cut(std::string_view value, size_t width) {
    return std::string(value.substr(0, width));
}

}  // namespace

std::string WriteUNICOMMRequest(const TUNICOMMRequest& request) {
    const bool reversal = request.TransType != TTransType::Sale;
    std::string text =
        Format("01%.1s/02%.8d/03%.4d/04%.37s/08%.12d/09%.3s/", reversal ? kReversal : kPayment, request.TerminalNumber,
               request.Sequence, AnsiToOemStr(request.Track2), ToKopecks(request.Sum), request.Currency);
    if (reversal) text += Format("11%.6s/", request.ReferenceNumber);
    return text + "/";
}

std::string WriteUNICOMMAck(int terminalNumber, int sequence) {
    return Format("01%.1s/02%.8d/03%.4d//", kAcknowledgement, terminalNumber, sequence);
}

TUNICOMMAnswer ParseUNICOMMAnswer(const std::string& text) {
    TUNICOMMAnswer answer;
    try {
        ForEachField(text, [&](const TField& field) {
            switch (field.Number) {
                case 2: answer.TerminalNumber = StrToInt(Cut(field.Value, 8)); break;
                case 3: answer.Sequence = StrToInt(Cut(field.Value, 4)); break;
                case 5: answer.CardNumber = Cut(field.Value, 19); break;
                case 7: answer.CardNumber = StringReplaceAll(Cut(field.Value, 23), " ", ""); break;
                case 8: answer.Sum = StrToFloat(Cut(field.Value, 12), '.') / 100; break;
                case 11: answer.AuthCode = Cut(field.Value, 6); break;
                case 13: answer.ResponseCode = Cut(field.Value, 3); break;
                case 14: answer.Message = OemToAnsiStr(Cut(field.Value, 80)); break;
                case 15: answer.TransDate = Cut(field.Value, 10); break;
                case 16: answer.TransTime = StringReplaceAll(Cut(field.Value, 8), ".", ":"); break;
                case 22: answer.Sum = static_cast<double>(StrToInt64(Cut(field.Value, 12))) / 100; break;
                default: break;
            }
        });
    } catch (const std::exception& failure) {
        answer.Failure = failure.what();
    }
    return answer;
}

TIdentity UNICOMMIdentity(std::string_view text) {
    TIdentityField terminal{.Name = "терминал", .Number = true, .Required = true};
    TIdentityField sequence{.Name = "номер", .Number = true, .Required = true};
    try {
        ForEachField(std::string(text), [&](const TField& field) {
            if (field.Number == 2) terminal.Value = Cut(field.Value, 8);
            if (field.Number == 3) sequence.Value = Cut(field.Value, 4);
        });
    } catch (const std::exception&) {
        // What was read before the fault still names the answer; what was not tells nothing.
        if (terminal.Value.empty() && sequence.Value.empty()) return {};
        terminal.Required = sequence.Required = false;
    }
    return {terminal, sequence};
}

void ConcealUNICOMMMessage(std::string& text) {
    std::vector<TField> secrets;
    ForEachField(text, [&](const TField& field) {
        if (field.Number == 4 || field.Number == 5 || field.Number == 7) secrets.push_back(field);
    });
    for (const TField& field : secrets) {
        const size_t shown = field.Number == 4 ? 0 : std::min<size_t>(4, field.Value.size());
        std::fill_n(text.begin() + field.Offset, field.Value.size() - shown, '*');
    }
}
