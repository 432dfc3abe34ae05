#include "ActiveX/base/untFileHelpers.h"

#include <windows.h>

#include <wininet.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

void WriteFileReplacing(const std::string& fileName, std::string_view data) {
    WriteFileSafe(fileName, data);
}

std::string ReadWholeFile(const std::string& fileName) {
    return ReadFileToStr(fileName);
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
