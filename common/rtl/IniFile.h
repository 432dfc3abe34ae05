// Settings files of the kind that outside programs leave: sections of name=value lines, read through Windows in the
// ANSI code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reads the file afresh at each call; a missing file is one without sections.
class TIniFile {
public:
    // A full path, since Windows looks for a bare name in its own folder.
    explicit TIniFile(std::string path) : path_(std::move(path)) {}

    // Nothing when the section or the name is missing; an empty text when the name is there without a value. Names
    // are found whatever their case, and blanks around a value go.
    std::optional<std::string> ReadString(std::string_view section, std::string_view name) const;
    // `fallback` also for a value that is no whole number.
    int ReadInteger(std::string_view section, std::string_view name, int fallback) const;

private:
    std::string path_;
};
