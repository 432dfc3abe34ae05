#include "tests/standins/ArcComLibrary.h"

#include <windows.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

namespace {

ArcComScript* current = nullptr;

}  // namespace

extern "C" __declspec(dllexport) ArcComScript* CurrentArcComScript() {
    return current;
}

ArcComLibrary::ArcComLibrary(const std::string& folder) : path_(folder + "ArcCom.dll") {
    current = this;
}

ArcComLibrary::~ArcComLibrary() {
    current = nullptr;
}

void ArcComLibrary::Install() const {
    if (!CopyFileA((GetModulePath() + "arccom.dll").c_str(), path_.c_str(), FALSE)) RaiseLastError(path_ + ": ");
}

bool ArcComLibrary::Loaded() const {
    return GetModuleHandleA(path_.c_str()) != nullptr;
}

std::string ArcComRecord(int operation, const std::map<size_t, std::string>& fields) {
    std::string record(1936, '\0');
    record[8] = static_cast<char>(operation);
    for (const auto& [offset, text] : fields) record.replace(offset, text.size(), text);
    return record;
}
