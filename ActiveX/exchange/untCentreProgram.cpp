#include "ActiveX/exchange/untCentreProgram.h"

#include <memory>

#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/ui/KmxProgressForm.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr int kTickMs = 1000;

// How the window ends; every other result means that it was closed from outside.
enum TWaitResult { kProgramEnded = 100, kAnswerReady = 101, kTimedOut = 102 };

void Store(const std::string& from, const std::string& to, const TCentreProgram::TConceal& conceal) {
    if (conceal) {
        std::string content = ReadFileToStr(from);
        conceal(content);
        WriteStrToFile(to, content);
    } else if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        RaiseLastError(Format("Не удалось перенести %s в архив: ", ExtractFileName(from)));
    }
}

}  // namespace

void TCentreProgram::CheckNoLeftovers(std::initializer_list<std::string_view> names) const {
    for (const std::string_view name : names) {
        if (FileExists(PathOf(name))) throw EErrorDrv(kResultLeftoverFiles);
    }
}

void TCentreProgram::ClearArchive(std::initializer_list<std::string_view> names) const {
    for (const std::string_view name : names) DeleteFileA((pathDB_ + std::string(name)).c_str());
}

void TCentreProgram::Start(std::string_view program, std::string_view parameters, std::string_view centre) {
    try {
        process_ = RunProgram(PathOf(program), parameters, false, SW_SHOWMINNOACTIVE);
    } catch (const EOSError& error) {
        throw EErrorDrv(kResultLibraryError,
                        {.Extra = Format(" (не удалось загрузить модуль по работе с %s: %s)", centre, error.what())});
    }
}

TCentreProgram::TEnd TCentreProgram::Wait(const TWait& wait) {
    const TKernelHandle process = std::move(process_);
    if (!process) throw std::logic_error("No program was started");

    std::unique_ptr<TKmxModalForm> window;
    TKmxProgressForm* gauge = nullptr;
    const auto tick = [&] {
        if (AnswerReady(wait.Answer)) return window->SetModalResult(kAnswerReady);
        if (WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) {
            // The answer may have come between the two looks.
            return window->SetModalResult(AnswerReady(wait.Answer) ? kAnswerReady : kProgramEnded);
        }
        if (gauge && !gauge->Step(1)) window->SetModalResult(kTimedOut);
    };
    if (wait.TimeoutSeconds) {
        auto progress = TKmxProgressForm::CreatePolling(0, *wait.TimeoutSeconds, {}, {}, kTickMs, tick);
        gauge = progress.get();
        window = std::move(progress);
    } else {
        window = std::make_unique<TKmxWaitForm>(TCommonAVI::None);
        window->AddTimer(tick).Start(kTickMs);
    }
    window->SetMessage(wait.Message);
    const int result = window->ShowModal();
    window.reset();

    if (result == kAnswerReady) return TEnd::AnswerReady;
    if (result == kProgramEnded) return TEnd::ProgramEnded;
    throw wait.TimeoutError ? wait.TimeoutError() : EErrorDrv(kResultTimeout);
}

std::string TCentreProgram::ReadAnswer(std::string_view name) const {
    return TranslatedCopy(ReadFileToStr(PathOf(name)), DosToWinTable);
}

void TCentreProgram::Archive(std::string_view name, const TConceal& conceal) const {
    const std::string from = PathOf(name);
    if (!FileExists(from)) return;
    try {
        // The two settings may be spellings of one folder, where there is nothing to move.
        if (!SameFolder(pathAC_, pathDB_)) Store(from, pathDB_ + std::string(name), conceal);
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
    DeleteFileA(from.c_str());
}

bool TCentreProgram::AnswerReady(std::string_view name) const {
    if (name.empty()) return false;
    // Without sharing, so that the open fails while the program is still writing.
    const TFileHandle file(CreateFileA(PathOf(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(file);
}
