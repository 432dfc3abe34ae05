// A stand-in for the bank's PIN library. Each call is a line of "pinentry.calls" beside it: the six arguments that
// are given, then how many bytes of each buffer were zero when it came (counted up to 17 and 256). What it returns
// comes from "pinentry.script" beside it: the result on the first line, the PIN block on the second, and the error
// text as all the rest, line breaks and all. Without a script it gives result 0 and "0123456789ABCDEF".
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kPINBlockSize = 16;
constexpr size_t kErrorTextSize = 255;

HMODULE self = nullptr;

std::string Beside(const char* name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(self, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

std::string Content(const std::string& path) {
    std::string content;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[512];
        for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;) content.append(chunk, read);
        std::fclose(file);
    }
    return content;
}

size_t LeadingZeros(const char* buffer, size_t size) {
    size_t count = 0;
    while (count < size && buffer[count] == '\0') ++count;
    return count;
}

// Up to `size` bytes, with a closing zero after them, or filled up with '#' and no zero.
void Put(char* buffer, size_t size, const std::string& text) {
#ifdef FILLS_BUFFERS
    const std::string filled = (text + std::string(size, '#')).substr(0, size);
    std::memcpy(buffer, filled.data(), size);
#else
    const std::string cut = text.substr(0, size);
    std::memcpy(buffer, cut.c_str(), cut.size() + 1);
#endif
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, void*) {
    self = instance;
    return TRUE;
}

extern "C" int __stdcall Enter(const char* port, const char* card, const char* amount, const char* key, int keyIndex,
                               int timeout, char* pinBlock, char* errorText) {
    const std::string line = std::string(port) + "|" + card + "|" + amount + "|" + key + "|" +
                             std::to_string(keyIndex) + "|" + std::to_string(timeout) + "|" +
                             std::to_string(LeadingZeros(pinBlock, kPINBlockSize + 1)) + "|" +
                             std::to_string(LeadingZeros(errorText, kErrorTextSize + 1)) + "\n";
    if (FILE* file = std::fopen(Beside("pinentry.calls").c_str(), "ab")) {
        std::fputs(line.c_str(), file);
        std::fclose(file);
    }

    std::string script = Content(Beside("pinentry.script"));
    if (script.empty()) script = "0\n0123456789ABCDEF\n";
    const size_t first = script.find('\n');
    const size_t second = script.find('\n', first + 1);
    const int result = std::atoi(script.substr(0, first).c_str());
    Put(pinBlock, kPINBlockSize, script.substr(first + 1, second - first - 1));
    Put(errorText, kErrorTextSize, second == std::string::npos ? "" : script.substr(second + 1));
    return result;
}
