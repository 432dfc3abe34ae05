#include "ActiveX/ArcusProtocol/untArcusdll.h"

#include <span>

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Text.h"
#include "common/ui/ForegroundGuard.h"

#pragma pack(push, 1)
struct TArcusRecord {
    char Reserved1[8];
    std::int32_t Operation;
    char Text[60];
    char CardNumber[20];
    char Reserved2[105];
    char Amount[13];
    char OriginalAmount[13];
    char Currency[4];
    char TerminalID[9];
    char Reference[13];
    char AuthCode[9];
    char ResponseCode[4];
    char CardType[80];
    char Date[7];
    char Time[7];
    char Reserved3[230];
    char Message[80];
    char Reserved4[1270];
};
#pragma pack(pop)

static_assert(offsetof(TArcusRecord, Amount) == 197 && offsetof(TArcusRecord, Reference) == 236 &&
              offsetof(TArcusRecord, Message) == 586 && sizeof(TArcusRecord) == 1936);

namespace {

constexpr char kSlipFile[] = "cheq.out";
// Results from 100 on are the terminal's own, and leave no slip.
constexpr std::uint32_t kFirstTerminalError = 100;
constexpr double kLeastAmount = 0.10;

// A text and its closing zero must fit the field; a cut reference or amount would name another transaction.
template <size_t Size>
void Put(char (&field)[Size], const std::string& text, int failure) {
    if (text.size() >= Size) throw EErrorDrvProperty(failure);
    text.copy(field, Size - 1);
}

}  // namespace

const TArcusdll::TLibrary& TArcusdll::Load() {
    return LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе с Арком Arcus II: %s)");
}

TArcusOutcome TArcusdll::Call(TArcusRecord& record) {
    const TLibrary& library = Load();
    const TForegroundGuard foreground;
    const std::uint32_t result = library.ProcessOw(&record);
    TArcusOutcome outcome{.ResultCode = std::to_string(result), .Message = CharArrayToStr(record.Message)};

    const std::string slipFile = DllName + kSlipFile;
    if (!FileExists(slipFile)) throw EErrorDrv(kResultBadSettings, {.Description = "Не найден файл (cheq.out)"});
    if (result < kFirstTerminalError) {
        try {
            outcome.SlipText = ReadFileToStr(slipFile);
        } catch (const std::exception&) {
            throw EErrorDrv(kResultFileError, {.Description = "Невозможно прочитать файл (cheq.out)"});
        }
    }
    return outcome;
}

TArcusAnswer TArcusdll::DoOperation(const TArcusOperation& operation) {
    if (operation.Amount < kLeastAmount) throw EErrorDrvProperty(kResultBadSum);
    TArcusRecord record{};
    using enum TTransType;
    switch (operation.TransType) {
        case Sale: record.Operation = 1; break;
        case Refund: record.Operation = 3; break;
        case Void: record.Operation = 2; break;
        default: throw EErrorDrvProperty(kResultBadTransType);
    }
    if (operation.TransType != Sale) {
        const std::string& reference = operation.ReferenceNumber;
        const size_t semicolon = reference.find(';');
        Put(record.Reference, reference.substr(0, semicolon), kResultBadReferenceNumber);
        if (semicolon != std::string::npos) {
            Put(record.OriginalAmount, reference.substr(semicolon + 1), kResultBadReferenceNumber);
        }
    }
    const std::string kopecks = std::to_string(ToKopecks(operation.Amount));
    Put(record.Amount, kopecks, kResultBadSum);
    Put(record.Currency, operation.Currency, kResultBadCurrency);

    TArcusAnswer answer;
    static_cast<TArcusOutcome&>(answer) = Call(record);
    answer.AuthCode = CharArrayToStr(record.AuthCode);
    answer.ResponseCode = CharArrayToStr(record.ResponseCode);
    answer.CardType = CharArrayToStr(record.CardType);
    answer.Date = CharArrayToStr(record.Date);
    answer.Time = CharArrayToStr(record.Time);
    answer.TerminalID = CharArrayToStr(record.TerminalID);
    answer.CardNumber = Trim(CharArrayToStr(record.CardNumber));
    answer.ReferenceNumber = Trim(CharArrayToStr(record.Reference)) + ';' + kopecks;
    return answer;
}

TArcusOutcome TArcusdll::ServiceOperation(std::int32_t code) {
    TArcusRecord record{};
    record.Operation = code;
    return Call(record);
}
