#include "ActiveX/exchange/untFolderConversation.h"

#include <algorithm>

#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"
#include "common/ui/Form.h"
#include "common/ui/KmxProgressForm.h"

namespace {

// How the progress window ends.
enum TWaitResult { kDone = 1, kRequestNotTaken = 100, kNoAnswer = 101, kWithdrawn = 102 };

// How long a whole answer waits for its companions, in looks: a client writes its files one after another.
constexpr int kCompanionLooks = 3;

constexpr std::string_view kStampPattern = "yyyymmdd-hhnnss-zzz";

// The local time at which the file was last written, as names in PathDB carry it; nothing when it is not there.
std::optional<std::string> WrittenAt(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FILETIME local{};
    SYSTEMTIME time{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time)) {
        return std::nullopt;
    }
    return FormatDateTime(kStampPattern, {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond,
                                          time.wMilliseconds});
}

// `name`, or else the first of `name`-2, `name`-3... that the folder does not hold.
std::string FreeName(const std::string& folder, const std::string& name) {
    std::string free = name;
    for (int another = 2; FileExists(folder + free); ++another) free = name + Format("-%d", another);
    return free;
}

// Nobody has it open to write, and it is no shorter than `size`. A reader, as a scanner or a backup agent, may hold it
// open meanwhile.
bool IsWhole(const std::string& path, size_t size) {
    const TFileHandle file(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    const DWORD length = GetFileSize(file.Get(), nullptr);
    return length != INVALID_FILE_SIZE && length >= size;
}

// A number as one text whatever its leading zeros, blanks, decimal separator and trailing decimal zeros. Anything
// else stays as it is, and is compared as text.
std::string AsNumber(std::string text) {
    const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t separator = text.find_first_of(",.");
    const std::string whole = text.substr(sign, separator == text.npos ? text.npos : separator - sign);
    std::string fraction = separator == text.npos ? "" : text.substr(separator + 1);
    const auto digits = [](const std::string& part) {
        return std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || !digits(whole) || !digits(fraction)) return text;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const size_t first = std::min(whole.find_first_not_of('0'), whole.size() - 1);
    return text.substr(0, sign) + whole.substr(first) + (fraction.empty() ? "" : "." + fraction);
}

std::string Compared(const TIdentityField& field) {
    const std::string value = Trim(field.Value);
    return field.Number ? AsNumber(value) : value;
}

// For the log: the fields that the record fills.
std::string Described(const TIdentity& identity) {
    std::string text;
    for (const auto& field : identity) {
        if (Trim(field.Value).empty()) continue;
        text += (text.empty() ? "" : ", ") + field.Name + " " + Trim(field.Value);
    }
    return text.empty() ? "нет" : text;
}

}  // namespace

TFolderConversation::TWaiting::TWaiting(const TFolderConversation& conversation,
                                        std::function<void(TWaiting&)> onCancel)
    : conversation_(conversation), onCancel_(std::move(onCancel)) {}

void TFolderConversation::TWaiting::Restart(std::string_view message) {
    if (!message.empty()) message_ = message;
    progress_->SetPosition(0);
    progress_->SetMessage(message_);
}

bool TFolderConversation::TWaiting::Withdraw() {
    if (!conversation_.WithdrawRequest()) return false;
    progress_->SetModalResult(kWithdrawn);
    return true;
}

void TFolderConversation::TWaiting::DisableCancel() {
    cancelEnabled_ = false;
    progress_->Button().SetEnabled(false);
}

void TFolderConversation::TWaiting::Cancel() {
    if (cancelEnabled_ && onCancel_) onCancel_(*this);
}

TFolderConversation::TFolderConversation(TFiles files)
    : files_(std::move(files)),
      request_(files_.PathAC + files_.Request),
      answer_(files_.PathAC + files_.Answer),
      temporary_(files_.Temporary.empty() ? TempNameFor(request_) : files_.PathAC + files_.Temporary) {
    if (files_.RequestArchive.empty()) files_.RequestArchive = files_.Request;
    if (files_.AnswerArchive.empty()) files_.AnswerArchive = files_.Answer;
}

void TFolderConversation::CheckNoLeftovers() const {
    bool left = FileExists(request_) || FileExists(answer_) || FileExists(temporary_);
    for (const auto* names : {&files_.Companions, &files_.Blocking}) {
        for (const std::string& name : *names) left = left || FileExists(files_.PathAC + name);
    }
    if (left) throw EErrorDrv(kResultLeftoverFiles);
}

bool TFolderConversation::ToldNothingApart() const {
    // A client that copied nothing of the request into its last answer may have answered an earlier operation with it:
    // that copy may be the only record of a payment that the host heard of as in doubt.
    if (!files_.Identity) return false;
    const std::string path = files_.PathDB + files_.AnswerArchive;
    if (!FileExists(path)) return false;
    try {
        const TIdentity answer = files_.Identity(Read(path));
        return std::ranges::all_of(answer, [](const TIdentityField& field) { return Trim(field.Value).empty(); });
    } catch (const std::exception&) {
        return true;
    }
}

void TFolderConversation::ClearArchive() const {
    std::vector<std::string> names = {files_.RequestArchive, files_.AnswerArchive};
    names.insert(names.end(), files_.Companions.begin(), files_.Companions.end());
    const bool keep = files_.KeepArchive || ToldNothingApart();
    for (const std::string& name : names) {
        const std::string path = files_.PathDB + name;
        if (!keep) {
            DeleteFileA(path.c_str());
            continue;
        }
        const std::optional<std::string> written = WrittenAt(path);
        if (!written) continue;
        const std::string kept = FreeName(files_.PathDB, name + "." + *written);
        // Left under its plain name, it is replaced by the next exchange's copy.
        if (!MoveFileA(path.c_str(), (files_.PathDB + kept).c_str())) {
            LogWriteMode(Format("Не удалось переименовать %s в %s (%u)", path, kept, GetLastError()));
        }
    }
    for (const std::string& name : files_.Flags) DeleteFlag(name);
}

void TFolderConversation::WriteFile(const std::string& name, std::string_view content, TExisting existing) const {
    CheckWaitCanBeShown();
    const std::string path = files_.PathAC + name;
    const bool companion = std::ranges::find(files_.Companions, name) != files_.Companions.end();
    // The first file of an exchange.
    if (companion && written_.empty()) FileStaleCompanions();
    ScopeExit removeTemporary([&] { DeleteFileA(TempNameFor(path).c_str()); });
    if (existing == TExisting::Replaced) {
        WriteStrToFile(TempNameFor(path), content);
        if (!MoveFileExA(TempNameFor(path).c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            RaiseLastError("Ошибка при выполнении MoveFile: ");
        }
    } else {
        WriteFileSafe(path, content);
    }
    removeTemporary.Dismiss();
    if (companion && std::ranges::find(written_, path) == written_.end()) written_.push_back(path);
}

void TFolderConversation::WriteRequest(std::string_view record) const {
    CheckWaitCanBeShown();
    // An earlier operation's answer may have come since the preparation, and would pass for this one's. Companions
    // may be ours, just written. What lies at the temporary name is a client's file that could not be put back.
    if (FileExists(request_) || FileExists(answer_) || FileExists(temporary_)) throw EErrorDrv(kResultLeftoverFiles);
    if (written_.empty()) FileStaleCompanions();
    // It may hold a card's track.
    ScopeExit removeTemporary([this] { DeleteFileA(temporary_.c_str()); });
    answerRead_.reset();
    identity_ = files_.Identity ? files_.Identity(record) : TIdentity{};
    WriteFileViaTemp(request_, temporary_, record);
    removeTemporary.Dismiss();
}

void TFolderConversation::CheckWaitCanBeShown() {
    // The wait is shown once the client has the request. A window that could not be made then would fail an operation
    // that the client may carry out; now it fails one that nobody has seen.
    try {
        TForm::CheckCanBeMade();
    } catch (const std::exception& failure) {
        // Told as itself, not as a failure of the exchange folder's.
        throw EErrorDrv(kResultUnknownError, {.Description = failure.what()});
    }
}

void TFolderConversation::CreateFlag(const std::string& name) const {
    CheckWaitCanBeShown();
    CreateEmptyFile(files_.PathAC + name);
}

bool TFolderConversation::DeleteFlag(const std::string& name) const {
    return DeleteFileA((files_.PathAC + name).c_str());
}

void TFolderConversation::WaitUntilTaken(const TWait& wait) const {
    Wait(wait, false);
}

void TFolderConversation::WaitForAnswer(const TWait& wait) const {
    Wait(wait, true);
}

void TFolderConversation::Wait(const TWait& wait, bool answer) const {
    TWaiting waiting(*this, wait.OnCancel);
    TNotifyEvent onCancel;
    if (!wait.CancelCaption.empty()) onCancel = [&] { waiting.Cancel(); };
    unreadable_.clear();
    companionLooks_ = 0;
    waiting.progress_ =
        TKmxProgressForm::CreatePolling(0, wait.Timeout, wait.CancelCaption, onCancel, wait.IntervalMs, [&] {
            TKmxProgressForm& progress = *waiting.progress_;
            const TTick tick = wait.OnTick ? wait.OnTick(waiting) : TTick::GoOn;
            // The gauge starts again from this tick, which is not counted.
            if (tick == TTick::Restart) return waiting.Restart();
            // A hook may have withdrawn the request.
            if (progress.ModalResult() != 0) return;
            if (tick == TTick::AnswerReady) return progress.SetModalResult(kDone);
            if (answer) {
                const TLook look = LookForAnswer(wait, progress.Position() + 1 >= wait.Timeout);
                if (look == TLook::StillAtWork) return waiting.Restart();
                if (look == TLook::Ours && (!wait.Accept || wait.Accept())) return progress.SetModalResult(kDone);
            } else if (!FileExists(request_)) {
                return progress.SetModalResult(kDone);
            }
            if (progress.Step(1)) return;
            if (WithdrawRequest()) return progress.SetModalResult(kRequestNotTaken);
            if (answer && wait.OnTimeout && wait.OnTimeout(waiting)) return;
            progress.SetModalResult(answer ? kNoAnswer : kDone);
        });
    waiting.message_ = wait.Message;
    waiting.cancelEnabled_ = !wait.CancelCaption.empty();
    waiting.progress_->SetMessage(wait.Message);

    const int result = waiting.progress_->ShowModal();
    if (result == kDone) return;
    if (result == kWithdrawn) throw EErrorDrv(kResultInterrupted);
    // Anything else means that the window was closed from outside, as when the host is told to quit.
    const bool notTaken = result == kRequestNotTaken || (result != kNoAnswer && WithdrawRequest());
    if (notTaken) throw EErrorDrv(kResultTimeout);
    // The answer lies there for someone to look at; it is no failure of the client's.
    if (!unreadable_.empty() && FileExists(answer_)) {
        throw EErrorDrv(kResultFileError, {.Extra = InParentheses(unreadable_), .Flags = wait.FlagsWhenTaken});
    }
    WithdrawCompanions();
    throw EErrorDrv(kResultTimeoutAfterRequest, {.Flags = wait.FlagsWhenTaken});
}

void TFolderConversation::WithdrawCompanions() const {
    // Left behind, it would fail every later preparation as a leftover.
    for (const std::string& path : written_) {
        if (TakeAway(path) && !File(temporary_, path, path.substr(files_.PathAC.size()), {})) PutBack(path, false);
    }
    written_.clear();
}

std::string TFolderConversation::ReadAnswer(size_t size) const {
    if (!answerRead_) return ReadFileExact(answer_, size, kShareAnswer);
    if (answerRead_->size() < size) throw std::runtime_error("Некорректная длина файла!");
    return answerRead_->substr(0, size);
}

std::string TFolderConversation::ReadWholeAnswer() const {
    return answerRead_ ? *answerRead_ : Read(answer_);
}

TFolderConversation::TAnswerStart TFolderConversation::ReadAnswerStart(size_t size) const {
    std::string bytes = ReadWholeAnswer();
    const size_t fileSize = bytes.size();
    if (bytes.size() > size) bytes.resize(size);
    return {std::move(bytes), fileSize};
}

std::string TFolderConversation::ReadFile(const std::string& name) const {
    return Read(files_.PathAC + name);
}

std::string TFolderConversation::Read(const std::string& path) const {
    return ReadFileToStr(path, kShareAnswer);
}

void TFolderConversation::ArchiveAnswer() const {
    answerRead_.reset();
    written_.clear();
    File(answer_, answer_, files_.AnswerArchive, files_.ConcealAnswer);
    for (const std::string& name : files_.Companions) {
        const std::string path = files_.PathAC + name;
        if (FileExists(path)) File(path, path, name, {});
    }
}

TFolderConversation::TLook TFolderConversation::LookForAnswer(const TWait& wait, bool lastLook) const {
    const bool besideRequest = FileExists(request_);
    if (!AnswerIsReady(wait, lastLook && !besideRequest)) return TLook::NotYet;
    const TLook look = TakeIfOurs();
    if (look != TLook::Ours || !besideRequest) return look;
    // Perhaps written before the client took the request away: it counts once the client has.
    answerRead_.reset();
    return TLook::NotYet;
}

bool TFolderConversation::AnswerIsReady(const TWait& wait, bool lastLook) const {
    // One that is being written in place is locked, or still short.
    if (!IsWhole(answer_, files_.AnswerSize)) {
        companionLooks_ = 0;
        return false;
    }
    for (const std::string& name : files_.Companions) {
        const std::string path = files_.PathAC + name;
        if (FileExists(path) && !IsWhole(path, 0)) return false;
    }
    const bool companions = std::ranges::all_of(
        wait.AnswerCompanions, [this](const std::string& name) { return IsWhole(files_.PathAC + name, 0); });
    // Waited for without end, a companion that the client does not write would leave its answer in PathAC, unread,
    // and the operation in doubt.
    return companions || ++companionLooks_ > kCompanionLooks || lastLook;
}

bool TFolderConversation::IsClients(const std::string& path) const {
    return std::ranges::find(written_, path) == written_.end();
}

bool TFolderConversation::FileApart(const std::string& path, const std::string& copyName) const {
    if (!TakeAway(path)) return false;
    if (File(temporary_, path, copyName, {}, true)) return true;
    PutBack(path, false);
    return false;
}

void TFolderConversation::FileWithLateAnswer(const std::string& lateSuffix) const {
    // Left behind, one would be read with the next answer as its own.
    for (const std::string& name : files_.Companions) {
        const std::string path = files_.PathAC + name;
        if (!FileExists(path) || !IsClients(path)) continue;
        const std::string copy = FreeName(files_.PathDB, name + lateSuffix);
        if (FileApart(path, copy))
            LogWriteMode(Format("%s ответа другой операции сохранен в %s", name, files_.PathDB + copy));
    }
    if (files_.OnLateAnswerTaken) files_.OnLateAnswerTaken(*this);
}

void TFolderConversation::FileStaleCompanions() const {
    // The client has not seen this exchange yet: what it wrote belongs to an earlier one, perhaps answered late.
    for (const std::string& name : files_.Companions) {
        const std::string path = files_.PathAC + name;
        if (!FileExists(path) || !IsClients(path)) continue;
        const std::string copy = FreeName(files_.PathDB, name + ".late-" + FormatDateTime(kStampPattern, Now()));
        if (FileApart(path, copy))
            LogWriteMode(Format("%s предыдущего обмена сохранен в %s", name, files_.PathDB + copy));
    }
}

TFolderConversation::TLook TFolderConversation::TakeIfOurs() const {
    // A scanner or a backup agent may hold it open a while: it is looked at again at the next tick.
    std::string bytes;
    try {
        bytes = Read(answer_);
    } catch (const std::exception& failure) {
        if (unreadable_.empty()) LogWriteMode(Format("Файл ответа не читается: %s", failure.what()));
        unreadable_ = failure.what();
        return TLook::NotYet;
    }
    unreadable_.clear();
    if (files_.IsWaitMessage && files_.IsWaitMessage(bytes)) {
        // Taken away before it is looked at again: the answer may replace it at any moment, and must not go with it.
        if (!TakeAway(answer_)) return TLook::NotYet;
        std::string taken;
        try {
            taken = Read(temporary_);
        } catch (const std::exception&) {
        }
        if (!files_.IsWaitMessage(taken)) {
            // The answer took its place meanwhile.
            PutBack(answer_, true);
            return TLook::NotYet;
        }
        DeleteFileA(temporary_.c_str());
        LogWriteMode("Получено сообщение ожидания");
        return TLook::StillAtWork;
    }
    if (files_.Identity && !IsOurs(files_.Identity(bytes))) {
        FileLate(answer_, true);
        return TLook::NotYet;
    }
    answerRead_ = std::move(bytes);
    return TLook::Ours;
}

bool TFolderConversation::IsOurs(const TIdentity& answer) const {
    for (const TIdentityField& asked : identity_) {
        const auto field = std::ranges::find(answer, asked.Name, &TIdentityField::Name);
        if (field == answer.end() || Trim(field->Value).empty()) {
            if (asked.Required && !answer.empty()) return false;
            continue;
        }
        if (Compared(*field) != Compared(asked)) return false;
    }
    return true;
}

void TFolderConversation::FileLate(const std::string& path, bool mayBeOurs) const {
    // Taken away first, so that an answer which the client writes in its place meanwhile is not filed with it.
    if (!TakeAway(path)) return;
    std::string record;
    try {
        record = Read(temporary_);
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
        PutBack(path, false);
        return;
    }
    const TIdentity answer = files_.Identity ? files_.Identity(record) : TIdentity{};
    if (mayBeOurs && IsOurs(answer)) {
        // It changed between the two looks: this request's answer, found again at the next tick.
        PutBack(path, true);
        return;
    }
    const std::string name = LateName(path);
    if (!File(temporary_, path, name, path == answer_ ? files_.ConcealAnswer : nullptr, true)) {
        // Where the next preparation finds it.
        PutBack(path, false);
        return;
    }
    LogWriteMode(Format("Ответ другой операции (запрос: %s; ответ: %s) сохранен в %s", Described(identity_),
                        Described(answer), files_.PathDB + name));
    if (path == answer_) FileWithLateAnswer(name.substr(files_.AnswerArchive.size()));
}

std::string TFolderConversation::LateName(const std::string& path) const {
    return FreeName(files_.PathDB, (path == answer_ ? files_.AnswerArchive : path.substr(files_.PathAC.size())) +
                                       ".late-" + FormatDateTime(kStampPattern, Now()));
}

void TFolderConversation::PutBack(const std::string& path, bool fileAsLate) const {
    if (MoveFileA(temporary_.c_str(), path.c_str())) return;
    LogWriteMode(Format("Файл %s не возвращен на место: %s", path, SysErrorMessage(GetLastError())));
    if (fileAsLate) {
        const std::string name = LateName(path);
        if (File(temporary_, path, name, path == answer_ ? files_.ConcealAnswer : nullptr, true)) {
            LogWriteMode(Format("Файл %s сохранен в %s", path, files_.PathDB + name));
            if (path == answer_) FileWithLateAnswer(name.substr(files_.AnswerArchive.size()));
            return;
        }
    }
    // Until someone looks at it: nothing replaces it, and the next preparation fails on it.
    LogWriteMode(Format("Файл %s оставлен под именем %s", path, temporary_));
}

bool TFolderConversation::WithdrawRequest() const {
    // A request that cannot be renamed away has been taken, or is being taken: the client may act on it.
    if (!TakeAway(request_)) return false;
    File(temporary_, request_, files_.RequestArchive, files_.ConcealRequest);
    // Beside a request that nobody took, an answer is an earlier one's.
    if (FileExists(answer_)) FileLate(answer_, false);
    FileStaleCompanions();
    for (const std::string& name : files_.Companions) {
        const std::string path = files_.PathAC + name;
        if (TakeAway(path) && !File(temporary_, path, name, {})) PutBack(path, false);
    }
    for (const std::string& name : files_.Flags) DeleteFlag(name);
    written_.clear();
    return true;
}

bool TFolderConversation::TakeAway(const std::string& path) const {
    // What lies at the temporary name could not be put back: it is never replaced.
    if (FileExists(temporary_)) {
        if (FileExists(path)) LogWriteMode(Format("Файл %s не взят: занято имя %s", path, temporary_));
        return false;
    }
    return MoveFileA(path.c_str(), temporary_.c_str());
}

bool TFolderConversation::File(const std::string& source, const std::string& origin, const std::string& copyName,
                               const std::function<void(std::string&)>& conceal, bool late) const {
    try {
        std::string record = Read(source);
        if (conceal) conceal(record);
        const std::string copy = files_.PathDB + copyName;
        // Where it came from, a copy would be taken for the file itself; a late one's name is its own.
        if (late || !SameFolder(ExtractFilePath(copy), ExtractFilePath(origin))) WriteStrToFile(copy, record);
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
        // An answer of the client's leaves PathAC only once its copy is kept; our own request may go.
        if (source != temporary_ || origin != request_) return false;
    }
    DeleteFileA(source.c_str());
    return true;
}
