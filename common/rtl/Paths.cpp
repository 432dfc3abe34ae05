#include "common/rtl/Paths.h"

#include "common/rtl/Handles.h"

namespace {

size_t NameStart(std::string_view path) {
    return path.find_last_of("\\/:") + 1;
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
