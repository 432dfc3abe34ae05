// Whole files and URLs, as the protocols need them. Failures throw EOSError.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Through a temporary name, so that no reader sees half a file. Fails when the file exists: delete it first.
void WriteFileReplacing(const std::string& fileName, std::string_view data);

inline constexpr DWORD kAnswerPatienceMs = 5000;
inline constexpr DWORD kAnswerTickMs = 250;

// An outside system's answer that counts as ready, read whole sharing read and delete, since a scanner, an indexer or
// a backup agent may hold it open. An open that such a holder refuses is tried again at each tick while `patienceMs`
// last, the thread's messages handled meanwhile; then it fails as the last try did, and the file stays where it is. A
// missing file fails at once.
std::string ReadWholeFile(const std::string& fileName, DWORD patienceMs = kAnswerPatienceMs);

struct TUrl {
    std::string Host;
    std::string Path;  // With the query.
    int Port = 0;
    bool Secure = false;
};

TUrl ParseUrl(const std::string& url);
