// A file that stays open, read and written at its current position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/rtl/Handles.h"

class TKmxFileStream {
public:
    // The arguments are those of CreateFile.
    TKmxFileStream(const std::string& fileName, DWORD disposition, DWORD access, DWORD shareMode);

    // These return the number of bytes moved, 0 for a failure.
    size_t Read(void* buffer, size_t count);
    size_t Write(const void* buffer, size_t count);
    size_t WriteString(std::string_view text) { return Write(text.data(), text.size()); }

    // These throw EOSError. `origin` is FILE_BEGIN, FILE_CURRENT or FILE_END; Seek returns the new position.
    void WriteBufferChecked(std::string_view data);
    std::int64_t Seek(std::int64_t offset, DWORD origin);
    void SetSize(std::int64_t size);

    // False when the name now stands for another file, or for none, as after another process moved this one aside.
    // A file whose identity cannot be learnt counts as the same.
    bool IsFileAt(const std::string& fileName) const;

private:
    TFileHandle file_;
};
