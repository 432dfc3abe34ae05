#include "ActiveX/exchange/untFolderConversation.h"

#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/rtl/Paths.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxProgressForm.h"

namespace {

constexpr int kPollIntervalMs = 1000;

// How the progress window ends.
enum TWaitResult { kAnswerReady = 1, kRequestNotTaken = 100, kNoAnswer = 101 };

}  // namespace

TFolderConversation::TFolderConversation(TFiles files)
    : files_(std::move(files)),
      request_(files_.PathAC + files_.Request),
      answer_(files_.PathAC + files_.Answer),
      temporary_(files_.Temporary.empty() ? TempNameFor(request_) : files_.PathAC + files_.Temporary) {}

void TFolderConversation::CheckNoLeftovers() const {
    if (FileExists(request_) || FileExists(answer_)) throw EErrorDrv(kResultLeftoverFiles);
}

void TFolderConversation::ClearArchive() const {
    DeleteFileA((files_.PathDB + files_.Request).c_str());
    DeleteFileA((files_.PathDB + files_.Answer).c_str());
}

void TFolderConversation::WriteRequest(std::string_view record) const {
    // An earlier operation's answer may have come since the preparation, and would pass for this one's.
    CheckNoLeftovers();
    // It may hold a card's track.
    ScopeExit removeTemporary([this] { DeleteFileA(temporary_.c_str()); });
    WriteFileViaTemp(request_, temporary_, record);
    removeTemporary.Dismiss();
}

void TFolderConversation::WaitForAnswer(std::string_view message, int timeoutSeconds, unsigned flagsWhenTaken) const {
    std::unique_ptr<TKmxProgressForm> progress;
    progress = TKmxProgressForm::CreatePolling(0, timeoutSeconds, {}, {}, kPollIntervalMs, [&] {
        if (AnswerIsReady()) {
            progress->SetModalResult(kAnswerReady);
        } else if (!progress->Step(1)) {
            progress->SetModalResult(WithdrawRequest() ? kRequestNotTaken : kNoAnswer);
        }
    });
    progress->SetMessage(message);

    const int result = progress->ShowModal();
    if (result == kAnswerReady) return;
    // Anything else means that the window was closed from outside, as when the host is told to quit.
    const bool notTaken = result == kRequestNotTaken || (result != kNoAnswer && WithdrawRequest());
    throw notTaken ? EErrorDrv(kResultTimeout) : EErrorDrv(kResultTimeoutAfterRequest, {.Flags = flagsWhenTaken});
}

std::string TFolderConversation::ReadAnswer(size_t size) const {
    return ReadFileExact(answer_, size);
}

void TFolderConversation::ArchiveAnswer() const {
    Archive(answer_, files_.Answer);
}

bool TFolderConversation::AnswerIsReady() const {
    // An answer that lies beside our request belongs to an earlier one.
    return !FileExists(request_) && FileExists(answer_);
}

bool TFolderConversation::WithdrawRequest() const {
    // By a rename, so that the client gets the request whole or not at all. One that cannot be moved stays where it is.
    if (MoveFileExA(request_.c_str(), temporary_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Archive(temporary_, files_.Request);
    } else if (!FileExists(request_)) {
        return false;
    }
    if (FileExists(answer_)) ArchiveAnswer();
    return true;
}

void TFolderConversation::Archive(const std::string& path, const std::string& name) const {
    try {
        std::string record = ReadFileToStr(path);
        if (files_.Conceal) files_.Conceal(record);
        // The two settings may be spellings of one folder, where the client would take a copy for a request.
        if (!SameText(files_.PathDB, files_.PathAC)) WriteStrToFile(files_.PathDB + name, record);
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
    DeleteFileA(path.c_str());
}
