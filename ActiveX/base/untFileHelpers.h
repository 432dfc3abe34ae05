// Whole files and URLs, as the protocols need them. Failures throw EOSError.
#pragma once

#include <string>
#include <string_view>

// Through a temporary name, so that no reader sees half a file. Fails when the file exists: delete it first.
void WriteFileReplacing(const std::string& fileName, std::string_view data);
std::string ReadWholeFile(const std::string& fileName);

struct TUrl {
    std::string Host;
    std::string Path;  // With the query.
    int Port = 0;
    bool Secure = false;
};

TUrl ParseUrl(const std::string& url);
