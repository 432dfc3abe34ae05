// Stands in for a centre's program that does one operation in its folder. It notes how it was started in
// started.txt, adds its arguments to runs.txt and writes its process id in pid.txt. It keeps a copy of c2pcnet.ini,
// and of each file that a line "NAME = path" of that names, as "seen-" and the file's name. Then it follows
// script.txt of its current folder, one command a line:
//   copy <from> <to>          puts the test's prepared file in place
//   keep <from> <to>          moves a file away, as the centre takes its request
//   hold <from> <to> <ms>     the same, but keeps the new file open and half written for a while
//   sleep <ms>
//   wait                      until a file "stop" appears, then adds a line to "stopped"
//   leave <file> <ms> <share> as a scanner would, keeps the file open for that long after the program has ended;
//                             <share> is "none" or "read", what the holder lets others do meanwhile
// and ends.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Content(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void Put(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
}

void NoteStart(int argc, char** argv) {
    STARTUPINFOA startup{.cb = sizeof startup};
    GetStartupInfoA(&startup);
    char folder[MAX_PATH];
    GetCurrentDirectoryA(sizeof folder, folder);
    std::string arguments;
    for (int i = 1; i < argc; ++i) arguments += std::string(i > 1 ? "|" : "") + argv[i];
    const int show = startup.dwFlags & STARTF_USESHOWWINDOW ? startup.wShowWindow : -1;
    Put("started.txt", arguments + "\n" + std::to_string(show) + "\n" + folder + "\n");
    std::ofstream("runs.txt", std::ios::binary | std::ios::app) << arguments << "\n";
}

void NoteHandedFiles() {
    const std::string names[] = {"c2pcnet.ini", "cheque.txt", "payments.txt"};
    for (const std::string& name : names) DeleteFileA(("seen-" + name).c_str());
    const std::string params = Content("c2pcnet.ini");
    if (GetFileAttributesA("c2pcnet.ini") == INVALID_FILE_ATTRIBUTES) return;
    Put("seen-c2pcnet.ini", params);
    std::istringstream lines(params);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find(" = ");
        if (equals == std::string::npos) continue;
        std::string path = line.substr(equals + 3);
        if (!path.empty() && path.back() == '\r') path.pop_back();
        const size_t slash = path.find_last_of('\\');
        Put("seen-" + path.substr(slash == std::string::npos ? 0 : slash + 1), Content(path));
    }
}

void Hold(const std::string& from, const std::string& to, int milliseconds) {
    const std::string content = Content(from);
    const HANDLE file = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, content.data(), content.size() / 2, &written, nullptr);
    Sleep(milliseconds);
    WriteFile(file, content.data() + written, content.size() - written, &written, nullptr);
    CloseHandle(file);
}

// The holder is a second process of ours, which has the file open before the program goes on.
void Leave(const std::string& file, int milliseconds, const std::string& share) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string commandLine =
        '"' + std::string(self) + "\" --holder " + file + ' ' + std::to_string(milliseconds) + ' ' + share;
    DeleteFileA("holding");
    STARTUPINFOA startup{.cb = sizeof startup};
    PROCESS_INFORMATION holder;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &holder)) {
        return;
    }
    CloseHandle(holder.hThread);
    for (int i = 0; i < 200 && GetFileAttributesA("holding") == INVALID_FILE_ATTRIBUTES &&
                    WaitForSingleObject(holder.hProcess, 0) == WAIT_TIMEOUT;
         ++i) {
        Sleep(10);
    }
    CloseHandle(holder.hProcess);
}

int HoldOpen(const std::string& file, int milliseconds, const std::string& share) {
    const HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, share == "read" ? FILE_SHARE_READ : 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    Put("holding", "");
    if (held == INVALID_HANDLE_VALUE) return 3;
    Sleep(milliseconds);
    CloseHandle(held);
    std::ofstream("released", std::ios::binary | std::ios::app) << file << "\n";
    return 0;
}

void WaitForStop() {
    // Never for long, should the test have gone.
    for (int i = 0; i < 600 && GetFileAttributesA("stop") == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    std::ofstream("stopped", std::ios::binary | std::ios::app) << "stopped\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--holder") return HoldOpen(argv[2], std::stoi(argv[3]), argv[4]);
    NoteStart(argc, argv);
    Put("pid.txt", std::to_string(GetCurrentProcessId()));
    NoteHandedFiles();
    std::istringstream script(Content("script.txt"));
    for (std::string line; std::getline(script, line);) {
        std::istringstream words(line);
        std::string command, from, to;
        int milliseconds = 0;
        words >> command;
        if (command == "copy" && words >> from >> to) {
            CopyFileA(from.c_str(), to.c_str(), FALSE);
        } else if (command == "keep" && words >> from >> to) {
            MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
        } else if (command == "hold" && words >> from >> to >> milliseconds) {
            Hold(from, to, milliseconds);
        } else if (command == "sleep" && words >> milliseconds) {
            Sleep(milliseconds);
        } else if (std::string share; command == "leave" && words >> from >> milliseconds >> share) {
            Leave(from, milliseconds, share);
        } else if (command == "wait") {
            WaitForStop();
        } else if (!command.empty()) {
            return 2;
        }
    }
    return 0;
}
