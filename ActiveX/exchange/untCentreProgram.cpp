#include "ActiveX/exchange/untCentreProgram.h"

#include <tlhelp32.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>

#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Text.h"
#include "common/ui/Form.h"
#include "common/ui/KmxProgressForm.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr int kTickMs = 1000;
// Where the wait has no limit, how long an answer that someone else holds open is looked for after the program's end.
constexpr int kReadTicksAfterEnd = 30;

// How the window ends; every other result means that it was closed from outside.
enum TWaitResult { kDone = 100, kTimedOut = 101, kReadFailed = 102 };

enum class TRead { Done, Held, Failed };

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

bool StillRunning(const TKernelHandle& process) {
    return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// A live process of `program` whose image lies in `folder`, started by whomever: this till before a restart, or the
// library before it was unloaded. None where the system does not let us see a process's image.
TKernelHandle FindRunning(const std::string& folder, std::string_view program) {
    const TFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return {};
    PROCESSENTRY32 entry{.dwSize = sizeof entry};
    for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId() ||
            AnsiCompareText(ExtractFileName(entry.szExeFile), program) != 0) {
            continue;
        }
        TKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID));
        char image[MAX_PATH];
        DWORD size = sizeof image;
        if (!StillRunning(process) || !QueryFullProcessImageNameA(process.Get(), 0, image, &size)) continue;
        if (AnsiCompareText(ExtractFileName(image), program) == 0 && SameFolder(ExtractFilePath(image), folder)) {
            LogWriteMode(Format("Программа %s уже работает (процесс %u)", image, entry.th32ProcessID));
            return process;
        }
    }
    return {};
}

// The programs that this process has started in each folder, whichever device's object started them: a second
// device on the same folder, a device made anew by a change of protocol or of the settings, and an object that the host
// makes after releasing the last one all see the program that still runs. It lives while the library is loaded and
// holds nothing but process handles, which may be closed at unload. After a load, a folder that it does not know is
// looked for among the system's processes.
class TStartedPrograms {
public:
    // Whether `program` runs in `folder`.
    bool Running(const std::string& folder, std::string_view program) {
        const std::lock_guard guard(lock_);
        TEntry* entry = Find(folder, program);
        if (!entry) {
            entry = &entries_.emplace_back(TEntry{folder, std::string(program), FindRunning(folder, program)});
        }
        if (!StillRunning(entry->Process)) entry->Process.Reset();
        return static_cast<bool>(entry->Process);
    }

    void Started(const std::string& folder, std::string_view program, HANDLE process) {
        const std::lock_guard guard(lock_);
        TEntry* entry = Find(folder, program);
        if (!entry) entry = &entries_.emplace_back(TEntry{folder, std::string(program), {}});
        HANDLE copy = nullptr;
        DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
        entry->Process.Reset(copy);
    }

private:
    struct TEntry {
        std::string Folder;
        std::string Program;
        TKernelHandle Process;
    };

    TEntry* Find(const std::string& folder, std::string_view program) {
        const auto entry = std::ranges::find_if(entries_, [&](const TEntry& known) {
            return AnsiCompareText(known.Program, program) == 0 && SameFolder(known.Folder, folder);
        });
        return entry == entries_.end() ? nullptr : &*entry;
    }

    TCriticalSection lock_;
    std::vector<TEntry> entries_;
};

TStartedPrograms startedPrograms;

}  // namespace

TCentreProgram::TCentreProgram(std::string program, std::vector<std::string> answers, TConceal conceal)
    : program_(std::move(program)), answers_(std::move(answers)), standing_(conceal), conceal_(std::move(conceal)) {}

void TCentreProgram::SetPaths(std::string pathAC, std::string pathDB) {
    pathAC_ = std::move(pathAC);
    pathDB_ = std::move(pathDB);
}

void TCentreProgram::CheckNoLeftovers(std::initializer_list<std::string_view> names) const {
    for (const std::string_view name : names) {
        if (FileExists(PathOf(name))) throw EErrorDrv(kResultLeftoverFiles);
    }
}

bool TCentreProgram::Running() const {
    return StillRunning(process_);
}

bool TCentreProgram::Unneeded(const std::string& path, std::initializer_list<std::string_view> unneeded) const {
    return std::ranges::any_of(unneeded, [&](std::string_view name) { return path == PathOf(name); });
}

void TCentreProgram::CheckNoLateAnswers(std::initializer_list<std::string_view> unneeded) {
    // A second program beside it would work in the same folder, and either might take the other's answer.
    if (Running() || startedPrograms.Running(pathAC_, program_)) {
        throw EErrorDrv(kResultLeftoverFiles,
                        {.Extra = Format(" (программа %s, запущенная предыдущей операцией, ещё работает)", program_)});
    }
    process_.Reset();

    // Whatever the program leaves in the folder before its start came after its run had been given up on. It is the
    // only record of what the centre did then, so it is kept, apart from this operation's files. A file that is in the
    // archive already, and that someone kept from being deleted then, merely goes.
    for (auto path = stored_.begin(); path != stored_.end();) {
        path = DeleteFileA(path->c_str()) || !FileExists(*path) ? stored_.erase(path) : std::next(path);
    }
    for (const std::string& path : stored_) {
        if (!Unneeded(path, unneeded)) {
            throw EErrorDrv(kResultLeftoverFiles,
                            {.Extra = " (файл " + ExtractFileName(path) + " занят другой программой)"});
        }
        LogWriteMode(Format("Файл %s занят другой программой и оставлен в каталоге обмена", path));
    }
    std::vector<std::string> filed, stayed;
    for (const std::string& name : answers_) {
        if (!FileExists(PathOf(name)) || stored_.contains(PathOf(name))) continue;
        if (const auto late = FileLate(name)) {
            LogWriteMode(
                Format("Ответ предыдущей операции %s, оставшийся в каталоге обмена, перенесён в %s", name, *late));
            // It is kept all the same; this operation has no reason to stop for it.
            if (!Unneeded(PathOf(name), unneeded)) filed.push_back(ExtractFileName(*late));
        } else {
            LogWriteMode(Format("Ответ предыдущей операции %s не удалось перенести из %s в архив", name, pathAC_));
            if (!Unneeded(PathOf(name), unneeded)) stayed.push_back(name);
        }
    }
    if (!stayed.empty()) {
        throw EErrorDrv(
            kResultLeftoverFiles,
            {.Extra = " (ответ предыдущей операции, оставшийся в каталоге обмена, не удалось перенести в архив: " +
                      Joined(stayed) + ")"});
    }
    if (!filed.empty()) {
        throw EErrorDrv(kResultLeftoverFiles,
                        {.Extra = " (ответ предыдущей операции, оставшийся в каталоге обмена, перенесён в архив: " +
                                  Joined(filed) + ")"});
    }
}

void TCentreProgram::CheckReady(std::initializer_list<std::string_view> unneeded) {
    // The wait is shown once the program runs. A window that could not be made then would fail an operation that the
    // program may carry out; now it fails one that nobody has seen.
    try {
        TForm::CheckCanBeMade();
    } catch (const std::exception& failure) {
        throw EErrorDrv(kResultUnknownError, {.Description = failure.what()});
    }
    CheckNoLateAnswers(unneeded);
}

void TCentreProgram::ClearArchive(std::initializer_list<std::string_view> names) const {
    for (const std::string_view name : names) DeleteFileA((pathDB_ + std::string(name)).c_str());
}

void TCentreProgram::Start(std::string_view parameters, std::string_view centre, TConceal conceal,
                           std::initializer_list<std::string_view> unneeded) {
    CheckReady(unneeded);
    // What the files hold is masked first, then what this run knows of them.
    if (!conceal || !standing_) {
        conceal_ = conceal ? std::move(conceal) : standing_;
    } else {
        conceal_ = [standing = standing_, run = std::move(conceal)](std::string_view name, std::string& content) {
            standing(name, content);
            run(name, content);
        };
    }
    try {
        process_ = RunProgram(PathOf(program_), parameters, false, SW_SHOWMINNOACTIVE);
        startedPrograms.Started(pathAC_, program_, process_.Get());
    } catch (const EOSError& error) {
        throw EErrorDrv(kResultLibraryError,
                        {.Extra = Format(" (не удалось загрузить модуль по работе с %s: %s)", centre, error.what())});
    }
}

TCentreProgram::TResult TCentreProgram::Wait(const TWait& wait) {
    if (!process_) throw std::logic_error("No program was started");

    TResult result;
    std::optional<TEnd> end;
    std::exception_ptr readFailure;
    int ticksAfterEnd = 0;
    // Shared, as an antivirus or a backup agent may hold the file open for reading as well. At the `last` look, a file
    // other than the first that still cannot be read counts as missing.
    const auto read = [&](bool last) {
        result.Files.clear();
        for (size_t i = 0; i < wait.Reads.size(); ++i) {
            const std::string path = PathOf(wait.Reads[i]);
            const bool there = FileExists(path);
            try {
                if (!there && i > 0) {
                    result.Files.emplace_back();
                    continue;
                }
                result.Files.emplace_back(TranslatedCopy(ReadFileToStr(path, kShareAnswer), DosToWinTable));
            } catch (const std::exception& failure) {
                if (last && there && i > 0) {
                    LogWriteMode(failure.what());
                    result.Files.emplace_back();
                    continue;
                }
                readFailure = std::current_exception();
                return there && !last ? TRead::Held : TRead::Failed;
            }
        }
        readFailure = nullptr;
        return TRead::Done;
    };
    const auto finish = [&](TRead done) { return done == TRead::Done ? kDone : kReadFailed; };

    std::unique_ptr<TKmxModalForm> window;
    TKmxProgressForm* gauge = nullptr;
    const auto tick = [&] {
        if (!end) {
            if (AnswerReady(wait.Answer)) {
                end = TEnd::AnswerReady;
            } else if (WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0) {
                // The answer may have come between the two looks. With its writer gone, nobody is still writing it.
                end = !wait.Answer.empty() && FileExists(PathOf(wait.Answer)) ? TEnd::AnswerReady : TEnd::ProgramEnded;
            }
        }
        if (end) {
            // A program that should have answered and ended without a word leaves nothing to read.
            if (*end == TEnd::ProgramEnded && !wait.Answer.empty()) return window->SetModalResult(kDone);
            const TRead done = read(false);
            if (done != TRead::Held) return window->SetModalResult(finish(done));
        }
        const bool timeLeft = gauge ? gauge->Step(1) : !end || ++ticksAfterEnd < kReadTicksAfterEnd;
        if (!timeLeft) window->SetModalResult(end ? finish(read(true)) : kTimedOut);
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
    const int shown = window->ShowModal();
    window.reset();

    // A program that has ended is out of the way of the next operation; one that has not is kept in view.
    if (!Running()) process_.Reset();
    if (shown == kDone) {
        result.End = *end;
        return result;
    }
    if (shown == kReadFailed && readFailure) std::rethrow_exception(readFailure);
    throw wait.TimeoutError ? wait.TimeoutError() : EErrorDrv(kResultTimeout);
}

std::string TCentreProgram::ReadAnswer(std::string_view name) const {
    return TranslatedCopy(ReadFileToStr(PathOf(name), kShareAnswer), DosToWinTable);
}

void TCentreProgram::Store(const std::string& from, std::string_view name, const std::string& to,
                           const TConceal& conceal) const {
    if (!conceal && MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return;
    // Someone who reads the file may keep it from being moved, but not from being copied.
    std::string content = ReadFileToStr(from, kShareAnswer);
    if (conceal) conceal(name, content);
    WriteStrToFile(to, content);
    // Nor, perhaps, from being deleted: the copy is made, and the next look takes it away.
    if (!DeleteFileA(from.c_str())) stored_.insert(from);
}

void TCentreProgram::Archive(std::string_view name) const {
    const std::string from = PathOf(name);
    if (!FileExists(from)) return;
    try {
        // The two settings may be spellings of one folder, where there is nothing to move: the file has been read.
        if (SameFolder(pathAC_, pathDB_)) {
            DeleteFileA(from.c_str());
        } else {
            Store(from, name, pathDB_ + std::string(name), conceal_);
        }
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
}

bool TCentreProgram::Withdraw(std::string_view name, const TConceal& conceal) const {
    const std::string from = PathOf(name);
    const std::string temporary = TempNameFor(from);
    // A file that someone holds open cannot be renamed; one that is gone has been taken.
    if (!MoveFileExA(from.c_str(), temporary.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    try {
        if (!SameFolder(pathAC_, pathDB_)) Store(temporary, name, pathDB_ + std::string(name), conceal);
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
    // The request is ours, and may hold a card's track.
    DeleteFileA(temporary.c_str());
    return true;
}

std::optional<std::string> TCentreProgram::FileLate(std::string_view name) const {
    const std::string from = PathOf(name);
    const std::string stamp = FormatDateTime("yyyymmdd-hhnnss", Now());
    for (int i = 1; i < 100; ++i) {
        // Never over another late answer.
        const std::string to =
            pathDB_ + "late-" + stamp + (i > 1 ? '-' + std::to_string(i) : std::string()) + '-' + std::string(name);
        if (FileExists(to)) continue;
        try {
            Store(from, name, to, conceal_);
            return to;
        } catch (const std::exception& failure) {
            LogWriteMode(failure.what());
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool TCentreProgram::AnswerReady(std::string_view name) const {
    if (name.empty()) return false;
    // Without sharing, so that the open fails while the program is still writing.
    const TFileHandle file(CreateFileA(PathOf(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(file);
}
