#include "ActiveX/base/untFileHelpers.h"

#include <windows.h>

#include <wininet.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/ui/Application.h"

void WriteFileReplacing(const std::string& fileName, std::string_view data) {
    WriteFileSafe(fileName, data);
}

namespace {

// The refusals of a holder that will let go.
bool IsHeld(unsigned long error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

}  // namespace

std::string ReadWholeFile(const std::string& fileName, DWORD patienceMs) {
    const DWORD startedAt = GetTickCount();
    for (;;) {
        try {
            return ReadFileToStr(fileName, kShareAnswer);
        } catch (const EOSError& error) {
            if (!IsHeld(error.ErrorCode) || GetTickCount() - startedAt >= patienceMs) throw;
        }
        WaitHandlingMessages(nullptr, kAnswerTickMs);
    }
}

TUrl ParseUrl(const std::string& url) {
    char host[256] = "";
    char path[256] = "";
    URL_COMPONENTSA parts{.dwStructSize = sizeof parts,
                          .lpszHostName = host,
                          .dwHostNameLength = sizeof host,
                          .lpszUrlPath = path,
                          .dwUrlPathLength = sizeof path};
    if (!InternetCrackUrlA(url.c_str(), url.size(), 0, &parts)) {
        const DWORD error = GetLastError();
        RaiseOSError("Ошибка в URL \"" + url + "\":", error);
    }
    return {host, path, parts.nPort, parts.nScheme == INTERNET_SCHEME_HTTPS};
}
