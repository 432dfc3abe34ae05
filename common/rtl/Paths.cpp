#include "common/rtl/Paths.h"

#include <optional>

#include "common/rtl/Handles.h"
#include "common/rtl/Text.h"

namespace {

size_t NameStart(std::string_view path) {
    return path.find_last_of("\\/:") + 1;
}

std::optional<BY_HANDLE_FILE_INFORMATION> Identity(const std::string& folder) {
    const TFileHandle handle(CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!handle || !GetFileInformationByHandle(handle.Get(), &information)) return std::nullopt;
    return information;
}

std::string FullName(const std::string& path) {
    char full[MAX_PATH + 1];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string name = length > 0 && length <= MAX_PATH ? std::string(full, length) : path;
    while (name.size() > 1 && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    return name;
}

}  // namespace

std::string ExtractFilePath(std::string_view path) {
    return std::string(path.substr(0, NameStart(path)));
}

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
    const std::string name = ExtractFileName(path);
    return ExtractFilePath(path).append(name.substr(0, name.rfind('.'))).append(extension);
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameFolder(const std::string& left, const std::string& right) {
    const auto one = Identity(left);
    const auto other = Identity(right);
    if (!one || !other) return SameText(FullName(left), FullName(right));
    return one->dwVolumeSerialNumber == other->dwVolumeSerialNumber && one->nFileIndexHigh == other->nFileIndexHigh &&
           one->nFileIndexLow == other->nFileIndexLow;
}

bool ForceDirectories(std::string_view folder) {
    const std::string path(folder.substr(0, folder.find_last_not_of("\\/") + 1));
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    if (const std::string parent = ExtractFilePath(path); parent != path) ForceDirectories(parent);
    return CreateDirectoryA(path.c_str(), nullptr) || DirectoryExists(path);
}

std::vector<std::string> FindFiles(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const TOwner<HANDLE, FindClose, -1> search(FindFirstFileA(pattern.c_str(), &found));
    for (bool more = bool(search); more; more = FindNextFileA(search.Get(), &found)) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    }
    return names;
}
