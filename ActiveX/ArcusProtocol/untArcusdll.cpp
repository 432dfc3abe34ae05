#include "ActiveX/ArcusProtocol/untArcusdll.h"

#include <optional>
#include <utility>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFileHelpers.h"
#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/ForegroundGuard.h"

namespace {

constexpr char kSlipFile[] = "cheq.out";
// Results from 100 on are the terminal's own, and leave no slip.
constexpr std::uint32_t kFirstTerminalError = 100;

// When a file was last written, and its size: a slip that stayed in the folder and is still the same after a call is
// not that call's.
std::optional<std::pair<std::uint64_t, std::uint64_t>> Written(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return std::pair{(std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime,
                     (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow};
}

}  // namespace

const TArcusdll::TLibrary& TArcusdll::Load() {
    return LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе с Арком Arcus II: %s)");
}

void TArcusdll::RaiseSlipMissing() {
    throw EErrorDrv(kResultBadSettings, {.Description = "Не найден файл (cheq.out)"});
}

// A cheq.out left in place would be printed for the next customer whose operation leaves none, so it goes to the
// archive folder. One that cannot be moved there stays where it is, as the terminal's record of its operation.
bool TArcusdll::PutSlipAway() const {
    const std::string slipFile = DllName + kSlipFile;
    if (!FileExists(slipFile)) return true;
    // Without a folder of its own it would land in whatever folder the till works in.
    if (!archive_.empty() && PathExists(archive_) &&
        MoveFileExA(slipFile.c_str(), (archive_ + kSlipFile).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        return true;
    LogWriteMode(
        Format("Не удалось перенести cheq.out в \"%s\" (%u), он оставлен в \"%s\"", archive_, GetLastError(), DllName));
    return false;
}

TArcusOutcome TArcusdll::Call(TArcusRecord& record) {
    const TLibrary& library = Load();
    const TForegroundGuard foreground;
    const std::string slipFile = DllName + kSlipFile;
    // What an earlier operation left is no slip of this one.
    const auto stayed = PutSlipAway() ? std::nullopt : Written(slipFile);
    const std::uint32_t result = library.ProcessOw(&record);
    TArcusOutcome outcome{.ResultCode = std::to_string(result), .Message = ArcusMessage(record)};

    if (!FileExists(slipFile) || (stayed && Written(slipFile) == stayed)) {
        LogWriteMode(Format("ArcCom.ProcessOw: (%s) %s, cheq.out не найден", outcome.ResultCode, outcome.Message));
        // The terminal's own errors leave none: their row of the table decides.
        outcome.SlipMissing = result < kFirstTerminalError;
        return outcome;
    }
    const ScopeExit putAway([this] { PutSlipAway(); });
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
    TArcusOutcome outcome = Call(record);
    if (outcome.SlipMissing) RaiseSlipMissing();
    return outcome;
}
