// A file held open by someone else, as a scanner, an indexer or a backup agent holds a new file for a moment.
#pragma once

#include <windows.h>

#include <string>
#include <thread>

#include "common/rtl/Handles.h"

class HeldFile {
public:
    // Held with that sharing for `milliseconds`, or until the end of this object for INFINITE.
    HeldFile(const std::string& path, DWORD share, DWORD milliseconds)
        : file_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {
        if (milliseconds != INFINITE) {
            letGo_ = std::thread([this, milliseconds] {
                Sleep(milliseconds);
                file_.Reset();
            });
        }
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() {
        if (letGo_.joinable()) letGo_.join();
    }

    bool Held() const { return static_cast<bool>(file_); }

private:
    TFileHandle file_;
    std::thread letGo_;
};
