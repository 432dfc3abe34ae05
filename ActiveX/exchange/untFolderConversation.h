// A conversation with a client program through a shared folder: we put a request file there, the client takes it away
// and puts an answer file in its place. What was exchanged last is kept in an archive folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ActiveX/base/untErrors.h"

class TFolderConversation {
public:
    struct TFiles {
        // The two folders end with a backslash; the rest are bare names.
        std::string PathAC;
        std::string PathDB;
        std::string Request;
        std::string Answer;
        // The request is written under this name first. Empty: its own name with "#" for the extension.
        std::string Temporary;
        // Blanks the secrets of a request or an answer, for the archive's copy.
        std::function<void(std::string& record)> Conceal;
    };

    explicit TFolderConversation(TFiles files);

    // Fails with kResultLeftoverFiles while a request or an answer of an unfinished operation lies in the folder.
    void CheckNoLeftovers() const;
    void ClearArchive() const;

    // Checks for leftovers once more. The client never sees half a request.
    void WriteRequest(std::string_view record) const;
    // Looks once a second, behind a progress window. Fails with kResultTimeout when the client has not taken the
    // request, which is then withdrawn, and with kResultTimeoutAfterRequest and `flagsWhenTaken` when it has.
    void WaitForAnswer(std::string_view message, int timeoutSeconds, unsigned flagsWhenTaken = kErrorNoFlags) const;
    // The first `size` bytes; a shorter answer fails.
    std::string ReadAnswer(size_t size) const;
    // Never fails: the operation's result does not depend on the archive.
    void ArchiveAnswer() const;

private:
    bool AnswerIsReady() const;
    bool WithdrawRequest() const;
    void Archive(const std::string& path, const std::string& name) const;

    TFiles files_;
    std::string request_;
    std::string answer_;
    std::string temporary_;
};
