// Whole files and other programs. A failed Windows call throws EOSError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/rtl/Handles.h"

// The full path of a module: the library itself unless another is named, the host program for nullptr.
std::string GetModuleName(HMODULE module = ThisModule());
// The library's folder, not its host's, with the closing backslash.
std::string GetModulePath();
std::string GetTempFolder();

// True for a file and for a folder.
bool PathExists(const std::string& path);
// Takes read-only, hidden and system files too. `folder` ends with a backslash.
void DeleteFilesByMask(const std::string& folder, const std::string& mask);
void DeleteFiles(const std::string& folder, const std::vector<std::string>& names);

// These create the file or replace its content, and return the number of bytes written.
void CreateEmptyFile(const std::string& fileName);
size_t WriteBufferToFile(const std::string& fileName, const void* buffer, size_t size);
size_t WriteStrToFile(const std::string& fileName, std::string_view text);

// A program that polls for `fileName` never sees it half written. Fails when that file exists already.
size_t WriteFileViaTemp(const std::string& fileName, const std::string& tempName, std::string_view data);
// The same through TempNameFor(fileName).
size_t WriteFileSafe(const std::string& fileName, std::string_view data);
// Every character of the extension becomes "#".
std::string TempNameFor(std::string fileName);

// Opened for ourselves alone, unless `share` lets others read, write or delete it meanwhile (FILE_SHARE_…): an answer
// that counts as ready is read sharing read and delete, since a scanner or a backup agent may hold it open too.
constexpr DWORD kShareAnswer = FILE_SHARE_READ | FILE_SHARE_DELETE;
// The first `size` bytes; a shorter file fails.
std::string ReadFileExact(const std::string& fileName, size_t size, DWORD share = 0);
std::string ReadFileToStr(const std::string& fileName, DWORD share = 0);

struct TProcessInformation {
    TKernelHandle Process;
    TKernelHandle Thread;
    DWORD ProcessId;
    DWORD ThreadId;
};

// Starts exactly that file, in its own folder when the path is absolute. `showWindow` is an SW_ value.
TProcessInformation RunProgramEx(std::string_view fileName, std::string_view parameters, bool wait, int showWindow);
TKernelHandle RunProgram(std::string_view fileName, std::string_view parameters, bool wait, int showWindow);
