#include "tests/standins/UcsLibrary.h"

#include <windows.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

namespace {

UcsScript* current = nullptr;

}  // namespace

extern "C" __declspec(dllexport) UcsScript* CurrentUcsScript() {
    return current;
}

UcsLibrary::UcsLibrary(const std::string& folder) : folder_(folder) {
    current = this;
}

UcsLibrary::~UcsLibrary() {
    current = nullptr;
}

std::string UcsLibrary::ConfigurationPath() const {
    return folder_ + "..\\micromgl.cfg";
}

void UcsLibrary::Install() const {
    const std::string path = folder_ + "ucs_ms.dll";
    if (!CopyFileA((GetModulePath() + "ucs_standin.dll").c_str(), path.c_str(), FALSE)) RaiseLastError(path + ": ");
    if (GetFileAttributesA(ConfigurationPath().c_str()) == INVALID_FILE_ATTRIBUTES) {
        WriteFileSafe(ConfigurationPath(), "[EFTPOS]\r\n");
    }
}

void UcsLibrary::RemoveLibrary() const {
    DeleteFileA((folder_ + "ucs_ms.dll").c_str());
}

bool UcsLibrary::Loaded() const {
    return GetModuleHandleA((folder_ + "ucs_ms.dll").c_str()) != nullptr;
}

std::string UcsAuthorisation(const std::string& responseCode, const std::string& cardDetails,
                             const std::string& message) {
    const char esc = 27;
    return "0"
           "000000012345"
           "643"
           "20240305"
           "141516"
           "MERCHANT0000001"
           "UNIQUEREF001" +
           responseCode + "CONF01" + esc + cardDetails + esc + "VISA" + esc + message + esc + "EXTRA";
}
