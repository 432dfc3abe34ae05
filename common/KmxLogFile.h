// A text log that adds columns to each line and moves itself to the folder "Old" when it has grown too large.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/KmxFileStream.h"

enum TLogFlags : unsigned {
    kLogEndLine = 1,
    kLogElapsed = 2,
    kLogDateTime = 4,
    kLogHighResolution = 8,
    kLogThread = 16,
    kLogMemory = 32,
    kLogNoIndent = 64,
};

// Serves one thread.
class TKmxLog {
public:
    virtual ~TKmxLog() = default;

    int MaxSize = 100 * 1024 * 1024;
    DWORD ShareMode = FILE_SHARE_READ;
    bool HeaderOnOpen = false;

    bool Active() const { return stream_.has_value(); }
    // Throws when the file cannot be opened.
    void SetActive(bool active);

    // Empty stands for "log.txt" beside the library.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName);

    void Write(bool withDateTime, bool withElapsed, std::string_view text);
    // Never throws: a log that cannot be written closes itself. True when a full disk made it start a new file.
    virtual bool WriteLine(std::string_view text, unsigned flags);
    void WriteHeader();

protected:
    // Returns the size of the file afterwards.
    virtual std::int64_t Append(std::string_view data);

private:
    std::string Path() const;
    std::string Compose(std::string_view text, unsigned flags);
    void Rotate(unsigned flags);
    // True when another process had moved the file aside, and the log now writes to the new one.
    bool FollowMovedFile();

    std::optional<TKmxFileStream> stream_;
    std::int64_t size_ = 0;
    std::int64_t measureAt_ = 0;
    std::int64_t lookForMoveAt_ = 0;
    std::string fileName_;
    double LastElapsedValue = 0;
    bool rotating_ = false;
    bool following_ = false;
    // The file was begun by a rotation, ours or another process's, and holds no line of ours but its header.
    bool newSinceRotation_ = false;
};

// For any number of threads, and of processes that share the file. Any of them may move it aside.
class TKmxThreadLog : public TKmxLog {
public:
    TKmxThreadLog() { ShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE; }

    bool WriteLine(std::string_view text, unsigned flags) override;

private:
    TCriticalSection lock_;
};
