// File names and the plain questions about them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The folder with its closing backslash, and what follows it.
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
// `extension` begins with its point.
std::string ChangeFileExt(std::string_view path, std::string_view extension);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Whether two spellings name one folder as the system resolves them: forward slashes, a short name, a mapped drive and
// its UNC path. A folder that cannot be opened is compared by its full path name.
bool SameFolder(const std::string& left, const std::string& right);
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(std::string_view folder);

// The names, without the folder, of the files that match a path with wildcards; hidden and system files too.
std::vector<std::string> FindFiles(const std::string& pattern);
