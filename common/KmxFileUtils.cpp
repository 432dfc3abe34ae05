#include "common/KmxFileUtils.h"

#include <algorithm>

#include "common/KmxStrUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"

namespace {

TFileHandle OpenAlone(const std::string& fileName, DWORD access, DWORD disposition, DWORD share = 0) {
    TFileHandle file(
        CreateFileA(fileName.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_ARCHIVE, nullptr));
    if (!file) RaiseLastError("Ошибка при выполнении CreateFile: ");
    return file;
}

std::string ReadUpTo(const TFileHandle& file, size_t size) {
    std::string data(size, '\0');
    DWORD count = 0;
    if (!ReadFile(file.Get(), data.data(), size, &count, nullptr)) RaiseLastError("Ошибка при выполнении ReadFile: ");
    data.resize(count);
    return data;
}

}  // namespace

std::string GetModuleName(HMODULE module) {
    char path[MAX_PATH + 1];
    return {path, GetModuleFileNameA(module, path, sizeof path)};
}

std::string GetModulePath() {
    return ExtractFilePath(GetModuleName());
}

std::string GetTempFolder() {
    char path[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof path, path);
    if (length == 0 || length > MAX_PATH) RaiseLastError();
    return {path, length};
}

bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void DeleteFilesByMask(const std::string& folder, const std::string& mask) {
    DeleteFiles(folder, FindFiles(folder + mask));
}

void DeleteFiles(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string path = folder + name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(path.c_str())) RaiseLastError();
    }
}

void CreateEmptyFile(const std::string& fileName) {
    OpenAlone(fileName, GENERIC_WRITE, CREATE_ALWAYS);
}

size_t WriteBufferToFile(const std::string& fileName, const void* buffer, size_t size) {
    const TFileHandle file = OpenAlone(fileName, GENERIC_WRITE, CREATE_ALWAYS);
    DWORD count = 0;
    if (size > 0 && !WriteFile(file.Get(), buffer, size, &count, nullptr)) {
        RaiseLastError("Ошибка при выполнении WriteFile: ");
    }
    return count;
}

size_t WriteStrToFile(const std::string& fileName, std::string_view text) {
    return WriteBufferToFile(fileName, text.data(), text.size());
}

size_t WriteFileViaTemp(const std::string& fileName, const std::string& tempName, std::string_view data) {
    const size_t count = WriteStrToFile(tempName, data);
    if (!MoveFileA(tempName.c_str(), fileName.c_str())) RaiseLastError("Ошибка при выполнении MoveFile: ");
    return count;
}

size_t WriteFileSafe(const std::string& fileName, std::string_view data) {
    return WriteFileViaTemp(fileName, TempNameFor(fileName), data);
}

std::string TempNameFor(std::string fileName) {
    if (ExtractFileName(fileName).find('.') == std::string::npos) return fileName + ".###";
    std::fill(fileName.begin() + LastCharPos(fileName, '.'), fileName.end(), '#');
    return fileName;
}

std::string ReadFileExact(const std::string& fileName, size_t size, DWORD share) {
    if (size == 0) throw std::runtime_error("Невозможно прочитать 0 байт");
    std::string data = ReadUpTo(OpenAlone(fileName, GENERIC_READ, OPEN_EXISTING, share), size);
    if (data.size() != size) throw std::runtime_error("Некорректная длина файла!");
    return data;
}

std::string ReadFileToStr(const std::string& fileName, DWORD share) {
    const TFileHandle file = OpenAlone(fileName, GENERIC_READ, OPEN_EXISTING, share);
    const DWORD size = GetFileSize(file.Get(), nullptr);
    if (size == INVALID_FILE_SIZE) RaiseLastError("Ошибка при выполнении GetFileSize: ");
    return ReadUpTo(file, size);
}

TProcessInformation RunProgramEx(std::string_view fileName, std::string_view parameters, bool wait, int showWindow) {
    // Named apart from the command line, or Windows would try "C:\Program.exe" for "C:\Program Files\…".
    const std::string program = StringReplaceAll(fileName, "\"", "");
    std::string commandLine = Format("\"%s\" %s", program, parameters);
    const bool absolute = program.starts_with("\\\\") || program.find(":\\") == 1;
    const std::string folder = ExtractFilePath(program);

    STARTUPINFOA startup{.cb = sizeof startup, .dwFlags = STARTF_USESHOWWINDOW, .wShowWindow = WORD(showWindow)};
    PROCESS_INFORMATION started;
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE, nullptr,
                        absolute ? folder.c_str() : nullptr, &startup, &started)) {
        RaiseLastError();
    }
    if (wait) WaitForSingleObject(started.hProcess, INFINITE);
    return {TKernelHandle(started.hProcess), TKernelHandle(started.hThread), started.dwProcessId, started.dwThreadId};
}

TKernelHandle RunProgram(std::string_view fileName, std::string_view parameters, bool wait, int showWindow) {
    return RunProgramEx(fileName, parameters, wait, showWindow).Process;
}
