#include "tests/standins/CentreClient.h"

#include <windows.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Paths.h"
#include "common/rtl/StringList.h"
#include "tests/support/Sandbox.h"

CentreClient::CentreClient(std::string folder, std::string program)
    : folder_(std::move(folder)), program_(std::move(program)) {}

CentreClient::~CentreClient() {
    if (!FileExists(folder_ + program_)) return;
    WriteStrToFile(folder_ + "stop", "");
    // A program still running keeps its file open.
    for (int i = 0; i < 200 && !DeleteFileA((folder_ + program_).c_str()); ++i) Sleep(50);
}

void CentreClient::Install() const {
    const std::string standIn = ExtractFilePath(GetModuleName(nullptr)) + "centre_program.exe";
    if (!CopyFileA(standIn.c_str(), (folder_ + program_).c_str(), FALSE)) RaiseLastError(program_ + ": ");
}

void CentreClient::Remove() const {
    DeleteFileA((folder_ + program_).c_str());
}

void CentreClient::Script(const std::string& script, const std::vector<std::pair<std::string, std::string>>& files) {
    WriteStrToFile(folder_ + "script.txt", script);
    for (const auto& [name, content] : files) WriteStrToFile(folder_ + name, content);
}

void CentreClient::WaitForEnd() const {
    const std::string pid = FileContent(folder_ + "pid.txt");
    if (pid.empty()) return;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pid));
    if (!process) return;
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
}

void CentreClient::Stop() const {
    WriteStrToFile(folder_ + "stop", "");
    WaitForEnd();
    DeleteFileA((folder_ + "stop").c_str());
}

std::vector<std::string> CentreClient::Runs() const {
    const TStringList lines(FileContent(folder_ + "runs.txt"));
    return {lines.begin(), lines.end()};
}

std::string CentreClient::LastStart() const {
    return FileContent(folder_ + "started.txt");
}
