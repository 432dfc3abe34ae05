#include "common/KmxLogFile.h"

#include <malloc.h>

#include <mutex>

#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/KmxSysInfo.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Paths.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"

namespace {

// Asking for the file's size costs as much as writing a line, so what other processes have added is looked at only
// after this many bytes of our own. Opening the name to see whether another process has moved the file aside costs as
// much as a hundred lines, and is done more rarely still: until then our lines go on into the file put aside, in order.
constexpr int kMeasureEvery = 4096;
constexpr int kLookForMoveEvery = 64 * 1024;
constexpr int kElapsedWidth = 10;
constexpr int kRoomForColumns = 64;

std::string MemoryColumn() {
    size_t bytes = 0;
    size_t blocks = 0;
    for (_HEAPINFO block{}; _heapwalk(&block) == _HEAPOK;) {
        if (block._useflag != _USEDENTRY) continue;
        bytes += block._size;
        ++blocks;
    }
    return Format("%u/%u ", bytes, blocks);
}

bool IsDiskFull(const std::exception& failure) {
    const auto* error = dynamic_cast<const EOSError*>(&failure);
    return error && (error->ErrorCode == ERROR_DISK_FULL || error->ErrorCode == ERROR_HANDLE_DISK_FULL);
}

}  // namespace

void TKmxLog::SetActive(bool active) {
    if (active == Active()) return;
    stream_.reset();
    if (!active) return;
    // With the right to append alone, Windows puts each line at the end, whatever other processes write meanwhile.
    stream_.emplace(Path(), OPEN_ALWAYS, GENERIC_READ | FILE_APPEND_DATA, ShareMode);
    size_ = measureAt_ = lookForMoveAt_ = 0;
    LastElapsedValue = 0;
    if (HeaderOnOpen) WriteHeader();
}

void TKmxLog::SetFileName(const std::string& fileName) {
    if (fileName == fileName_) return;
    const bool wasActive = Active();
    SetActive(false);
    fileName_ = fileName;
    SetActive(wasActive);
}

void TKmxLog::Write(bool withDateTime, bool withElapsed, std::string_view text) {
    WriteLine(text, kLogEndLine | (withElapsed ? kLogElapsed : 0u) | (withDateTime ? kLogDateTime : 0u));
}

bool TKmxLog::WriteLine(std::string_view text, unsigned flags) {
    if (!Active()) return false;
    bool diskFull = false;
    try {
        if (Append(Compose(text, flags)) <= MaxSize) return false;
    } catch (const std::exception& failure) {
        diskFull = IsDiskFull(failure);
        if (!diskFull) {
            SetActive(false);
            return false;
        }
    }
    // The lines that a rotation or a reopening writes itself overflow too, and must not start the next one.
    if (rotating_ || following_) return false;
    if (diskFull) {
        // A rotation deletes the file that the last one put aside. Unless the present file holds something since,
        // that would lose the record of what happened before the disk filled, and gain nothing.
        if (newSinceRotation_) return false;
        try {
            if (FollowMovedFile()) return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    Rotate(flags);
    return diskFull;
}

void TKmxLog::WriteHeader() {
    WriteLine("Версия ОС: " + GetOSVersionText(), kLogEndLine);
    WriteLine("Центральный процессор: " + GetCPUText(), kLogEndLine);
    WriteLine("Оперативная память: " + GetMemoryText(), kLogEndLine);
    // The program alone: tills often start the host with its user's password among the arguments.
    WriteLine("Командная строка: " + GetModuleName(nullptr), kLogEndLine);
    WriteLine("Модуль: " + GetModuleName() + " Версия: " + GetModuleFileVersion(ThisModule()), kLogEndLine);
}

std::int64_t TKmxLog::Append(std::string_view data) {
    stream_->WriteBufferChecked(data);
    size_ += data.size();
    if (!rotating_) newSinceRotation_ = false;
    // What decides on a rotation is measured, and in the file that the name stands for now.
    if (size_ >= measureAt_ || size_ > MaxSize) {
        const bool look = size_ >= lookForMoveAt_ || size_ > MaxSize;
        if (!(look && FollowMovedFile())) size_ = stream_->Seek(0, FILE_END);
        measureAt_ = size_ + kMeasureEvery;
        if (look) lookForMoveAt_ = size_ + kLookForMoveEvery;
    }
    return size_;
}

bool TKmxLog::FollowMovedFile() {
    if (following_ || stream_->IsFileAt(Path())) return false;
    following_ = true;
    const ScopeExit done([this] { following_ = false; });
    SetActive(false);
    SetActive(true);
    size_ = stream_->Seek(0, FILE_END);
    newSinceRotation_ = true;
    return true;
}

std::string TKmxLog::Path() const {
    return fileName_.empty() ? GetModulePath() + "log.txt" : fileName_;
}

std::string TKmxLog::Compose(std::string_view text, unsigned flags) {
    std::string line;
    line.reserve(kRoomForColumns + text.size());
    if (flags & kLogDateTime) {
        line += FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz ", Now());
    } else if (!(flags & kLogNoIndent)) {
        line.append(20, ' ');
    }
    if (flags & kLogElapsed) {
        const bool precise = flags & kLogHighResolution;
        const double now = precise ? HighResolutionMs() : GetTickCount();
        const double elapsed = now - std::exchange(LastElapsedValue, now);
        // Taken modulo 2^32, the difference stays right when the tick counter wraps.
        const auto ticks = static_cast<DWORD>(static_cast<std::int64_t>(elapsed));
        if (precise) {
            line += ZeroPadLeft(FloatToFixed(elapsed, 3), kElapsedWidth);
        } else {
            AppendDigits(line, ticks, kElapsedWidth);
        }
        line += ' ';
    }
    if (flags & kLogThread) line += Format("%.8x ", GetCurrentThreadId());
    if (flags & kLogMemory) line += MemoryColumn();
    line += text;
    if (flags & kLogEndLine) line += kLineBreak;
    return line;
}

void TKmxLog::Rotate(unsigned flags) {
    rotating_ = true;
    const ScopeExit done([this] { rotating_ = false; });
    WriteLine("Log-файл переполнен", flags);
    SetActive(false);
    try {
        const std::string path = Path();
        const std::string folder = ExtractFilePath(path) + "Old\\";
        const std::string target = folder + StringReplaceAll(ExtractFileName(path), ".", "_old.");
        ForceDirectories(folder);
        // Another process may still hold the old file, and its name would outlast a deletion until that process
        // lets go. Moved out of the way first, it takes no name that this move needs.
        const std::string doomed = Format("%s.%u.%u", target, GetCurrentProcessId(), GetTickCount());
        DeleteFileA((MoveFileA(target.c_str(), doomed.c_str()) ? doomed : target).c_str());
        if (MoveFileA(path.c_str(), target.c_str())) {
            SetActive(true);
            newSinceRotation_ = true;
        }
    } catch (const std::exception&) {
        SetActive(false);
    }
}

bool TKmxThreadLog::WriteLine(std::string_view text, unsigned flags) {
    const std::lock_guard guard(lock_);
    return TKmxLog::WriteLine(text, flags);
}
