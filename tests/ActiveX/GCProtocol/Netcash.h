// Our netcash32.exe in a device's PathAC: the centre program's stand-in with the answer files of one run.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Paths.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"
#include "tests/support/Sandbox.h"

// Texts as the program writes them, in code page 866.
inline const std::string kDosApproved = "0,\x8e\xa4\xae\xa1\xe0\xa5\xad\xae";  // "0,Одобрено"
inline const std::string kDosCheque = "\x97\x85\x8a \x8e\x8f\x8b\x80\x92\x80\r\n************5678\r\n";  // "ЧЕК ОПЛАТА"

class Netcash {
public:
    // What the program leaves in PathAC; a file without a value is not written.
    struct Run {
        std::optional<std::string> Status;
        std::optional<std::string> Cheque;
        std::optional<std::string> Balance;
        // Runs past the driver's limit.
        bool Hangs = false;
        // Before it writes its files.
        int DelayMs = 0;
        // Held open after the program's end by another of ours for this long, sharing what `Share` says.
        int HeldMs = 0;
        std::string Share = "none";
        std::string Held = "status.txt";
    };

    explicit Netcash(std::string folder) : folder_(std::move(folder)) {}
    ~Netcash() { End(); }

    void Install() const {
        const std::string standIn = ExtractFilePath(GetModuleName(nullptr)) + "centre_program.exe";
        CopyFileA(standIn.c_str(), (folder_ + "netcash32.exe").c_str(), FALSE);
    }
    void Remove() const { DeleteFileA((folder_ + "netcash32.exe").c_str()); }

    void Script(const Run& run) const {
        std::string script = run.DelayMs ? "sleep " + std::to_string(run.DelayMs) + '\n' : "";
        const auto put = [&](const std::optional<std::string>& content, const std::string& name) {
            if (!content) return;
            WriteStrToFile(folder_ + "prepared-" + name, *content);
            script += "copy prepared-" + name + ' ' + name + '\n';
        };
        put(run.Status, "status.txt");
        put(run.Cheque, "check.txt");
        put(run.Balance, "pcnet2c.ini");
        if (run.HeldMs) script += "leave " + run.Held + ' ' + std::to_string(run.HeldMs) + ' ' + run.Share + '\n';
        if (run.Hangs) {
            script += "wait\n";
            hanging_ = true;
        }
        WriteStrToFile(folder_ + "script.txt", script);
    }

    // A status file of an approval, its second line with the test card and the given fields 9 to 12.
    static std::string Status(const std::string& first, const std::string& last = "12,3456,1.50,2.25") {
        return first + "\r\n77,1001,x,4276380012345678,x,x,05.03.10 14:07:09,x," + last + "\r\n";
    }

    // The arguments of the last run, and of all of them.
    std::vector<std::string> Arguments() const {
        return SplitByChars(Line(FileContent(folder_ + "started.txt"), 0), "|");
    }
    int Runs() const { return TStringList(FileContent(folder_ + "runs.txt")).Count(); }
    // The arguments of every run.
    std::string AllArguments() const { return FileContent(folder_ + "runs.txt"); }
    std::string Folder() const { return Line(FileContent(folder_ + "started.txt"), 2); }
    // What the program found in the file of that name that c2pcnet.ini handed it; nothing when it was not there.
    std::optional<std::string> Seen(const std::string& name) const {
        const std::string path = folder_ + "seen-" + name;
        if (!FileExists(path)) return std::nullopt;
        return FileContent(path);
    }

    // What an administrator clears after a failure: a program left running, and the answer that stayed in the folder.
    void Clear() const {
        End();
        for (const char* name : {"status.txt", "check.txt"}) DeleteFileA((folder_ + name).c_str());
    }

    // Until the program last started has ended by itself, and whoever it left holding its answer has let it go.
    void WaitForEnd() const {
        const std::string pid = FileContent(folder_ + "pid.txt");
        if (const HANDLE process = pid.empty() ? nullptr : OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pid))) {
            WaitForSingleObject(process, 15000);
            CloseHandle(process);
        }
        for (int i = 0; i < 300 && FileExists(folder_ + "holding") && !FileExists(folder_ + "released"); ++i) Sleep(50);
        DeleteFileA((folder_ + "holding").c_str());
        DeleteFileA((folder_ + "released").c_str());
    }

    // A program that was told to run past its time is ended by its id, once it is sure to be ours still.
    void End() const {
        const std::string pid = FileContent(folder_ + "pid.txt");
        if (!std::exchange(hanging_, false) || pid.empty()) return;
        const HANDLE process =
            OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, std::stoul(pid));
        if (!process) return;
        char image[MAX_PATH];
        DWORD size = sizeof image;
        if (QueryFullProcessImageNameA(process, 0, image, &size) &&
            AnsiCompareText(image, folder_ + "netcash32.exe") == 0) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
    }

private:
    static std::string Line(const std::string& text, int index) {
        const TStringList lines(text);
        return index < lines.Count() ? lines[index] : std::string();
    }

    std::string folder_;
    mutable bool hanging_ = false;
};
