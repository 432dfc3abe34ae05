#include "ActiveX/ArcusProtocol/untArcusdll.h"

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFileHelpers.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/Paths.h"
#include "common/ui/ForegroundGuard.h"

namespace {

constexpr char kSlipFile[] = "cheq.out";
// Results from 100 on are the terminal's own, and leave no slip.
constexpr std::uint32_t kFirstTerminalError = 100;

}  // namespace

const TArcusdll::TLibrary& TArcusdll::Load() {
    return LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе с Арком Arcus II: %s)");
}

TArcusOutcome TArcusdll::Call(TArcusRecord& record) {
    const TLibrary& library = Load();
    const TForegroundGuard foreground;
    const std::uint32_t result = library.ProcessOw(&record);
    TArcusOutcome outcome{.ResultCode = std::to_string(result), .Message = ArcusMessage(record)};

    const std::string slipFile = DllName + kSlipFile;
    if (!FileExists(slipFile)) throw EErrorDrv(kResultBadSettings, {.Description = "Не найден файл (cheq.out)"});
    if (result < kFirstTerminalError) {
        try {
            outcome.SlipText = ReadWholeFile(slipFile);
        } catch (const std::exception&) {
            throw EErrorDrv(kResultFileError, {.Description = "Невозможно прочитать файл (cheq.out)"});
        }
    }
    return outcome;
}

TArcusAnswer TArcusdll::DoOperation(const TArcusOperation& operation) {
    std::string kopecks;
    TArcusRecord record = ArcusRequest(operation, kopecks);
    TArcusAnswer answer;
    static_cast<TArcusOutcome&>(answer) = Call(record);
    ReadArcusAnswer(record, kopecks, answer);
    return answer;
}

TArcusOutcome TArcusdll::ServiceOperation(std::int32_t code) {
    TArcusRecord record{};
    record.Operation = code;
    return Call(record);
}
