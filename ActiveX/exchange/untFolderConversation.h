// A conversation with a client program through a shared folder: we put a request file there, the client takes it away
// and puts an answer file in its place. What was exchanged last is kept in an archive folder.
//
// The client is never asked what it has done: a request that is still there can be taken back, by a rename, and one
// that cannot be renamed has been taken. An answer counts only once it is whole, and only when no field that it fills
// and that tells operations apart differs from this request's: a client that answers after our time-out puts the
// earlier operation's answer where the next one looks. Such an answer is filed in PathDB under a name of its own and
// is never deleted: it is the only record of what the client did. Nor is a file that lies at the temporary name,
// where files are taken to be looked at: it is put back, filed, or left there to block the next preparation.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untRecordIdentity.h"

class TKmxProgressForm;

class TFolderConversation {
public:
    struct TFiles {
        // The two folders end with a backslash. The other names are in PathAC, perhaps in a folder below it.
        std::string PathAC;
        std::string PathDB;
        std::string Request;
        std::string Answer;
        // Their copies in PathDB. Empty: the names above.
        std::string RequestArchive;
        std::string AnswerArchive;
        // The request is written under this name first. Empty: its own name with "#" for the extension.
        std::string Temporary;
        // A shorter answer is still being written.
        size_t AnswerSize = 0;
        // Further files of one exchange, ours or the client's: each is a leftover, and is filed under its own name
        // with the answer or with a withdrawn request.
        std::vector<std::string> Companions;
        // Files of another exchange that block this one as its own leftovers do.
        std::vector<std::string> Blocking;
        // Empty files that only signal. A withdrawn request and ClearArchive take them away.
        std::vector<std::string> Flags;
        // The fields that tell one operation from the next (its type, its amount, a number that each request
        // advances), read from either record. An answer is another operation's, come late, only where a field that it
        // fills differs from the request's: one that it leaves blank tells nothing, as does an answer that fills none
        // of them, or cannot be read at all, which counts and fails as the protocol reads it. No hook: the record
        // repeats nothing that tells operations apart, and any whole answer counts.
        std::function<TIdentity(std::string_view record)> Identity;
        // A message that the client puts in the answer's place while it is still at work. It is never an answer: it is
        // taken away by a rename, looked at again where it was taken, and the gauge starts again.
        std::function<bool(std::string_view answer)> IsWaitMessage;
        // Blank the secrets of a request and of an answer, for the archive's copy.
        std::function<void(std::string& record)> ConcealRequest;
        std::function<void(std::string& record)> ConcealAnswer;
        // What the client is owed once an answer of its has been taken away as another operation's, as it would be
        // once we had read it: a client that waits for it before it takes the next request would take none.
        std::function<void(const TFolderConversation&)> OnLateAnswerTaken;
        // The records tell one operation from the next by nothing, so that any copy in PathDB may be an answer that
        // came late and was taken for the next operation's: the only record of what the client did with the earlier
        // one. ClearArchive then keeps each copy under its name and the time it was written, instead of deleting it;
        // the last exchange still lies under the plain names.
        bool KeepArchive = false;
    };

    // What a hook may do to the wait that calls it.
    class TWaiting {
    public:
        // Sets the gauge back to its start, showing `message`, or the last message again.
        void Restart(std::string_view message = {});
        // By a rename. True when the request was still there; the wait then ends with kResultInterrupted.
        bool Withdraw();
        bool CancelEnabled() const { return cancelEnabled_; }
        void DisableCancel();
        // As if the operator had pressed it.
        void Cancel();

    private:
        friend class TFolderConversation;
        TWaiting(const TFolderConversation& conversation, std::function<void(TWaiting&)> onCancel);

        const TFolderConversation& conversation_;
        std::function<void(TWaiting&)> onCancel_;
        std::unique_ptr<TKmxProgressForm> progress_;
        std::string message_;
        bool cancelEnabled_ = false;
    };

    enum class TTick { GoOn, Restart, AnswerReady };

    struct TWait {
        std::string Message;
        // In ticks.
        int Timeout = 0;
        int IntervalMs = 1000;
        // For kResultTimeoutAfterRequest.
        unsigned FlagsWhenTaken = kErrorNoFlags;
        // Before the answer is looked for. It may restart the gauge, or end the wait itself.
        std::function<TTick(TWaiting&)> OnTick;
        // Empty: no cancel button.
        std::string CancelCaption;
        std::function<void(TWaiting&)> OnCancel;
        // The time is up and the client has the request. True to wait on, when the hook has restarted the gauge.
        std::function<bool(TWaiting&)> OnTimeout;
        // An answer that lies ready. False when the hook has filed it as another's, to wait on for ours.
        std::function<bool()> Accept;
        // Companions that the client writes with its answer, whichever it writes first. Once the answer lies whole,
        // each of them is given a few looks to come; then the answer is read all the same, as the protocol reads one
        // whose companion is missing, so that an answer that is whole never ends as unanswered. A companion that lay
        // there before the request is an earlier exchange's, and never counts as this answer's.
        std::vector<std::string> AnswerCompanions;
    };

    // Whatever a hook throws ends the wait and comes out of it.
    explicit TFolderConversation(TFiles files);

    // Fails with kResultLeftoverFiles while a request or an answer of an unfinished operation lies in the folder, or a
    // file that could be neither put back nor filed lies at the temporary name.
    void CheckNoLeftovers() const;
    // The copies in PathDB, or with KeepArchive their plain names, as also where the last answer filled none of the
    // fields that tell operations apart; and the flags.
    void ClearArchive() const;

    // What writing a file does to one of that name that lies there already.
    enum class TExisting { Fails, Replaced };
    // A file of the exchange other than the request, written so that the client never sees half of it.
    void WriteFile(const std::string& name, std::string_view content, TExisting existing = TExisting::Fails) const;
    // Checks for a leftover request or answer once more. The client never sees half a request. A companion of the
    // client's that lies there already is an earlier exchange's, and is filed in PathDB as late.
    void WriteRequest(std::string_view record) const;
    // Empty; one that exists is emptied.
    void CreateFlag(const std::string& name) const;
    // True when there was one.
    bool DeleteFlag(const std::string& name) const;

    // Until the client has taken the request. At the time-out the request is withdrawn and that fails with
    // kResultTimeout, unless the client has just taken it.
    void WaitUntilTaken(const TWait& wait) const;
    // Until this request's answer is ready and has been read; another operation's is filed as late, and the wait goes
    // on. Fails with kResultTimeout when the client has not taken the request, which is then withdrawn, and with
    // kResultTimeoutAfterRequest and FlagsWhenTaken when it has. An answer that lay ready but that someone else held
    // open until the end fails with kResultFileError, and stays where it is.
    void WaitForAnswer(const TWait& wait) const;

    // As WaitForAnswer read it, or else from the file, shared with others who read it too.
    // The first `size` bytes; a shorter answer fails.
    std::string ReadAnswer(size_t size) const;
    std::string ReadWholeAnswer() const;
    struct TAnswerStart {
        std::string Bytes;
        size_t FileSize;
    };
    // At most `size` bytes.
    TAnswerStart ReadAnswerStart(size_t size) const;
    // A companion, whole.
    std::string ReadFile(const std::string& name) const;
    // With the companions. Never fails: the operation's result does not depend on the archive. A file whose copy
    // cannot be written stays in PathAC, where the next preparation finds it.
    void ArchiveAnswer() const;

    const std::string& RequestPath() const { return request_; }
    const std::string& AnswerPath() const { return answer_; }

private:
    static void CheckWaitCanBeShown();
    // The answer in PathDB fills none of the fields of the Identity, or cannot be read.
    bool ToldNothingApart() const;
    // For the answer, or else until the request is taken.
    void Wait(const TWait& wait, bool answer) const;
    // The answer lies whole, and its companions too or their looks are over.
    bool AnswerIsReady(const TWait& wait, bool lastLook) const;
    // Into PathDB by a rename first, under `copyName`; a file that cannot be copied goes back where it lay, and false.
    bool FileApart(const std::string& path, const std::string& copyName) const;
    // The client's companions that lie beside its late answer, under that answer's late name (its `lateSuffix`).
    void FileWithLateAnswer(const std::string& lateSuffix) const;
    // Companions of the client's that lie there before it has our request.
    void FileStaleCompanions() const;
    // Not ours, written since the last request.
    bool IsClients(const std::string& path) const;
    // Our companions that the client has not taken, once it has taken the request and not answered.
    void WithdrawCompanions() const;
    enum class TLook { NotYet, Ours, StillAtWork };
    // Looks at an answer that lies whole, also while the request still lies beside it: the client may say there that
    // it is still at work, and an answer there that names another operation is an earlier one's, which a client may
    // wait to see taken away before it takes ours. One that may be ours counts only once the request is gone.
    // `lastLook`: the time is up after this one.
    TLook LookForAnswer(const TWait& wait, bool lastLook) const;
    // Reads a ready answer. Another operation's is filed as late; one that cannot be opened yet is looked at again.
    TLook TakeIfOurs() const;
    // Nothing that the answer fills differs from the request's.
    bool IsOurs(const TIdentity& answer) const;
    std::string Read(const std::string& path) const;
    // Another operation's answer, by a rename first and then from where it was taken, into PathDB under a name that
    // says that it came late. Stays when it cannot be read or copied.
    // `mayBeOurs`: it is put back where it lay when it has become this request's answer meanwhile.
    void FileLate(const std::string& path, bool mayBeOurs) const;
    // A name in PathDB for a file of the client's that came late, from where it lay.
    std::string LateName(const std::string& path) const;
    bool WithdrawRequest() const;
    // Moves a file away from where the client looks, by a rename. False when it is not there, and when the temporary
    // name still holds a file that could not be put back: that one is never replaced.
    bool TakeAway(const std::string& path) const;
    // From the temporary name back to where it was taken. Where that fails, the client's file goes into PathDB as come
    // late when `fileAsLate`; whatever stays at the temporary name blocks the next preparation.
    void PutBack(const std::string& path, bool fileAsLate) const;
    // Copies `source` into PathDB and deletes it, once the copy is written; `origin` is where the file lay in PathAC.
    // False when it stays.
    bool File(const std::string& source, const std::string& origin, const std::string& copyName,
              const std::function<void(std::string&)>& conceal, bool late = false) const;

    TFiles files_;
    std::string request_;
    std::string answer_;
    std::string temporary_;
    // Of the request last written.
    mutable TIdentity identity_;
    // This request's answer, once the wait has read it.
    mutable std::optional<std::string> answerRead_;
    // Companions of ours, written since the last request.
    mutable std::vector<std::string> written_;
    // Why a ready answer could not be read at the last look.
    mutable std::string unreadable_;
    // Looks that a whole answer has waited for its companions.
    mutable int companionLooks_ = 0;
};
