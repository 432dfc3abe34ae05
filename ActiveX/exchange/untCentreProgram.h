// A centre's own program that carries out one operation in the exchange folder, and leaves its answer files there:
//
//     TCentreProgram program(PathAC, PathDB);
//     program.Start("centre.exe", " sale 100.00", "Centre");
//     program.Wait({.Message = "Производится авторизация. Подождите...", .TimeoutSeconds = ResponseTimeout});
//     const std::string answer = FailingWith(kResultFileError, [&] { return program.ReadAnswer("answer.txt"); });
//     program.Archive("answer.txt");
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/base/untErrors.h"
#include "common/rtl/Handles.h"

class TCentreProgram {
public:
    struct TWait {
        std::string Message;
        // The gauge's limit, in ticks of a second. None: no gauge, and the wait lasts as long as the program.
        std::optional<int> TimeoutSeconds;
        // A file in PathAC whose arrival ends the wait before the program's own end, once its writer has closed it.
        std::string Answer;
        // The failure at the limit, and when the window is closed from outside. Empty: kResultTimeout.
        std::function<EErrorDrv()> TimeoutError;
    };
    enum class TEnd { ProgramEnded, AnswerReady };
    // Blanks the secrets of a file, for the archive's copy.
    using TConceal = std::function<void(std::string& content)>;

    // Both folders end with a backslash.
    TCentreProgram(std::string pathAC, std::string pathDB) : pathAC_(std::move(pathAC)), pathDB_(std::move(pathDB)) {}

    // Fails with kResultLeftoverFiles while one of these lies in PathAC.
    void CheckNoLeftovers(std::initializer_list<std::string_view> names) const;
    // So that what lies in the archive afterwards is this operation's.
    void ClearArchive(std::initializer_list<std::string_view> names) const;

    // Starts PathAC + `program`, minimised and not activated, in PathAC. A failure is kResultLibraryError, which names
    // the centre and gives the system's reason.
    void Start(std::string_view program, std::string_view parameters, std::string_view centre);
    // For the program last started, behind a modal window that looks once a second. The program is left running
    // after a time-out.
    TEnd Wait(const TWait& wait);

    std::string PathOf(std::string_view name) const { return pathAC_ + std::string(name); }
    // A file of PathAC in code page 866, turned into the ANSI code page. A missing or unreadable file throws EOSError.
    std::string ReadAnswer(std::string_view name) const;
    // Moves a file of PathAC into PathDB. Never fails: the operation's result does not depend on the archive. What
    // cannot be archived is deleted all the same, so that it never passes for the next operation's answer.
    void Archive(std::string_view name, const TConceal& conceal = {}) const;

private:
    bool AnswerReady(std::string_view name) const;

    std::string pathAC_;
    std::string pathDB_;
    TKernelHandle process_;
};
