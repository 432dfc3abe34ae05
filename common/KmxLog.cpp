#include "common/KmxLog.h"

#include <memory>

#include "common/KmxFileUtils.h"
#include "common/KmxLogFile.h"
#include "common/rtl/Paths.h"

namespace {

constinit std::unique_ptr<TKmxThreadLog> GlobalDriverLog;

struct LogLifetime {
    LogLifetime() { StartDriverLog(ChangeFileExt(GetModuleName(), ".log")); }
    ~LogLifetime() { StopDriverLog(); }
};

}  // namespace

void LogWrite(bool withDateTime, bool withElapsed, std::string_view text) noexcept {
    // Callers log between a failed Windows call and asking for its error.
    const DWORD lastError = GetLastError();
    static const LogLifetime lifetime;
    if (GlobalDriverLog) GlobalDriverLog->Write(withDateTime, withElapsed, text);
    SetLastError(lastError);
}

void LogWriteMode(std::string_view text, TLogMode mode) noexcept {
    LogWrite(mode == TLogMode::DateTime, mode != TLogMode::Plain, text);
}

void StartDriverLog(const std::string& fileName) noexcept {
    try {
        if (GlobalDriverLog) return;
        auto log = std::make_unique<TKmxThreadLog>();
        log->SetFileName(fileName);
        log->HeaderOnOpen = true;
        log->MaxSize = 50'000'000;
        log->SetActive(true);
        log->Write(true, false, "Начинаем запись в лог...");
        GlobalDriverLog = std::move(log);
    } catch (const std::exception&) {
        // The driver works without a log.
    }
}

void StopDriverLog() noexcept {
    if (GlobalDriverLog) GlobalDriverLog->Write(true, false, "Завершаем запись в лог...");
    GlobalDriverLog.reset();
}
