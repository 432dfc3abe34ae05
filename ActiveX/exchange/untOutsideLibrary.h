// A bank's or a centre's library, loaded from the device's folder. A wrapper lists the exports that it needs:
//
//     struct TBankLibrary : TOutsideLibrary {
//         explicit TBankLibrary(const std::string& folder) : TOutsideLibrary(folder + "bank.dll") {}
//         TExport<int(TAnswer*)> CloseDay = Required("_close_day");
//         TExport<int __stdcall(char*)> ReadCard = Optional("ReadCard");
//     };
//
// and keeps a std::optional of it, which LoadOnce fills and reset() unloads. So a library is either loaded with all
// that it must export or not loaded at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/KmxLog.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Handles.h"

// Puts the x87 control word and MXCSR back: libraries change them, and the host's arithmetic depends on them.
class TFpuStateGuard {
public:
    TFpuStateGuard();
    TFpuStateGuard(const TFpuStateGuard&) = delete;
    TFpuStateGuard& operator=(const TFpuStateGuard&) = delete;
    ~TFpuStateGuard();

private:
    std::uint16_t controlWord_ = 0;
    std::uint32_t mxcsr_;
};

// `Function` is the export's type, with its calling convention unless that is C's.
template <class Function>
class TExport {
public:
    TExport(void* address = nullptr) : function_(reinterpret_cast<Function*>(address)) {}

    explicit operator bool() const { return function_ != nullptr; }

    template <class... Arguments>
    auto operator()(Arguments&&... arguments) const {
        const TFpuStateGuard guard;
        return function_(std::forward<Arguments>(arguments)...);
    }

private:
    Function* function_;
};

class TOutsideLibrary {
protected:
    // The libraries that it needs in turn are looked for beside it first. Throws EOSError, as Required does.
    explicit TOutsideLibrary(const std::string& path);
    ~TOutsideLibrary();

    void* Required(const char* name) const;
    void* Optional(const char* name) const;

private:
    TLibraryHandle module_;
};

[[noreturn]] void RaiseLibraryError(std::string_view extraText, const EOSError& cause);

// Loads the library unless it is loaded, whatever folder that was from. A failure is EErrorDrv -2001 with
// `extraText`, in which "%s" stands for the system's message.
template <class Library>
Library& LoadOnce(std::optional<Library>& library, const std::string& folder, std::string_view extraText = {}) {
    try {
        return library ? *library : library.emplace(folder);
    } catch (const EOSError& error) {
        RaiseLibraryError(extraText, error);
    }
}

// The same, but a failure is only logged, after `logPrefix`, and gives false.
template <class Library>
bool LoadQuietly(std::optional<Library>& library, const std::string& folder, const std::string& logPrefix) {
    try {
        if (!library) library.emplace(folder);
    } catch (const EOSError& error) {
        LogWriteMode(logPrefix + error.what());
    }
    return library.has_value();
}

// The base of the wrappers around outside libraries and automation servers.
class TCustomdll {
public:
    virtual ~TCustomdll() = default;

    void SetDllName(const std::string& folder) { DllName = folder; }

protected:
    // Despite its name a folder, with the closing backslash: each wrapper knows its library's file name.
    std::string DllName;
};
