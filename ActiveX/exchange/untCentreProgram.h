// A centre's own program that carries out one operation in the exchange folder, and leaves its answer files there. A
// program that a wait gave up on may still be running: the whole process knows it, by folder and program, so that no
// device starts a second one beside it in the same folder, whichever object started the first:
//
//     TCentreProgram program_{"centre.exe", {"answer.txt"}};
//     program_.SetPaths(PathAC, PathDB);
//     program_.Start(" sale 100.00", "Centre");
//     const auto result = FailingWith(kResultFileError, [&] {
//         return program_.Wait({.Message = "Производится авторизация. Подождите...", .TimeoutSeconds = ResponseTimeout,
//                               .Reads = {"answer.txt"}});
//     });
//     program_.Archive("answer.txt");
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ActiveX/base/untErrors.h"
#include "common/rtl/Handles.h"

class TCentreProgram {
public:
    struct TWait {
        std::string Message;
        // The gauge's limit, in ticks of a second. None: no gauge, and the wait lasts as long as the program.
        std::optional<int> TimeoutSeconds;
        // A file in PathAC whose arrival ends the wait before the program's own end, once its writer has closed it.
        // After the program's end it counts once it can be read at all.
        std::string Answer;
        // Files read once the answer counts as ready, with the program's end where no `Answer` is named: the first
        // must be there, the others are read when they are. One that someone else holds open is looked at again at the
        // next tick while time remains.
        std::vector<std::string> Reads;
        // The failure at the limit, and when the window is closed from outside. Empty: kResultTimeout.
        std::function<EErrorDrv()> TimeoutError;
    };
    enum class TEnd { ProgramEnded, AnswerReady };
    struct TResult {
        TEnd End;
        // As TWait::Reads names them, in the ANSI code page; none for a file that was not there.
        std::vector<std::optional<std::string>> Files;
    };
    // Blanks the secrets of a file, for the archive's copy.
    using TConceal = std::function<void(std::string_view name, std::string& content)>;

    // `program`: the file name of the program in PathAC. `answers`: the files that it leaves as its answer; one that
    // lies in PathAC before a start came late. `conceal` masks them from what they hold, for every copy in the
    // archive, and so also for a late answer of a run that another object, or an earlier load of the library, started.
    TCentreProgram(std::string program, std::vector<std::string> answers, TConceal conceal = {});
    TCentreProgram(const TCentreProgram&) = delete;
    TCentreProgram& operator=(const TCentreProgram&) = delete;

    // Both folders end with a backslash. The device's, given before each operation.
    void SetPaths(std::string pathAC, std::string pathDB);

    // Fails with kResultLeftoverFiles while one of these lies in PathAC.
    void CheckNoLeftovers(std::initializer_list<std::string_view> names) const;
    // Fails with kResultLeftoverFiles while the program runs in PathAC: one that this process started and a wait gave
    // up on, or, where this process has started none there, one that was running already (a till restarted after a
    // time-out). Also when an answer of an earlier run lies in PathAC: that is moved into PathDB under a name that says
    // it came late, and logged, so that the next try starts clean. An answer of `unneeded`, which this operation does
    // not read, is filed so too without failing, and one that someone holds is logged and left where it is.
    void CheckNoLateAnswers(std::initializer_list<std::string_view> unneeded = {});
    // Also where no wait window can be made, which fails as kResultUnknownError with the system's reason.
    void CheckReady(std::initializer_list<std::string_view> unneeded = {});
    // So that what lies in the archive afterwards is this operation's. Late answers stay.
    void ClearArchive(std::initializer_list<std::string_view> names) const;

    // Starts the program, minimised and not activated, in PathAC, once CheckReady has passed. A failure to start is
    // kResultLibraryError, which names the centre and gives the system's reason. `conceal` serves the archive of this
    // run's files beside the standing one, a late answer's too.
    void Start(std::string_view parameters, std::string_view centre, TConceal conceal = {},
               std::initializer_list<std::string_view> unneeded = {});
    // For the program last started, behind a modal window that looks once a second. The program is left running
    // after a time-out, and kept in view. A file of `Reads` that is there but cannot be read by the end fails with
    // EOSError; the file stays where it is.
    TResult Wait(const TWait& wait);

    std::string PathOf(std::string_view name) const { return pathAC_ + std::string(name); }
    // A file of PathAC in code page 866, turned into the ANSI code page. A missing or unreadable file throws EOSError.
    std::string ReadAnswer(std::string_view name) const;
    // Moves a file of PathAC into PathDB. Never fails: the operation's result does not depend on the archive. A file
    // that cannot be archived stays, and the next start takes it for a late answer.
    void Archive(std::string_view name) const;
    // Moves a request of ours out of the program's reach by a rename, and into the archive with `conceal`, which is
    // this operation's. False when it cannot be renamed: the program has taken it, or is taking it.
    bool Withdraw(std::string_view name, const TConceal& conceal) const;

private:
    bool AnswerReady(std::string_view name) const;
    bool Running() const;
    bool Unneeded(const std::string& path, std::initializer_list<std::string_view> unneeded) const;
    // Where a late answer `name` went, or nothing when it could not be moved.
    std::optional<std::string> FileLate(std::string_view name) const;
    void Store(const std::string& from, std::string_view name, const std::string& to, const TConceal& conceal) const;

    std::string program_;
    std::vector<std::string> answers_;
    std::string pathAC_;
    std::string pathDB_;
    // The program that this object started last, until it is seen to have ended.
    TKernelHandle process_;
    TConceal standing_;
    TConceal conceal_;
    // Paths of files archived, but held open by someone at the time so that they could not be deleted.
    mutable std::set<std::string> stored_;
};
