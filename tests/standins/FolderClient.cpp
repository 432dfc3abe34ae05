#include "tests/standins/FolderClient.h"

#include <atomic>

#include "common/KmxFileUtils.h"
#include "common/rtl/Paths.h"
#include "tests/support/Sandbox.h"

namespace {

std::string OwnFolder() {
    static std::atomic<int> count;
    return TestFolder("FolderClient" + std::to_string(++count));
}

void Write(HANDLE file, std::string_view part) {
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, part.data(), part.size(), &written, nullptr) && written == part.size());
}

TFileHandle OpenAlone(const std::string& path, DWORD disposition) {
    TFileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr));
    EXPECT_TRUE(file) << path;
    SetFilePointer(file.Get(), 0, nullptr, FILE_END);
    return file;
}

}  // namespace

FolderClient::FolderClient(const std::string& folder, const std::string& requestName, const std::string& answerName)
    : FolderClient(std::vector<Pair>{{folder, requestName, folder, answerName}}) {}

FolderClient::FolderClient(std::vector<Pair> pairs)
    : pairs_(std::move(pairs)), own_(OwnFolder()), thread_([this](const std::stop_token& stop) {
          for (; !stop.stop_requested(); Sleep(50)) Serve();
      }) {}

void FolderClient::React(Reaction reaction) {
    const std::lock_guard guard(lock_);
    replies_.push_back({std::move(reaction), [this](const std::string& path, const std::string& answer) {
                            WriteFileViaTemp(path, own_ + "answer", answer);
                        }});
}

void FolderClient::Answer(const std::string& answer) {
    React([answer](const std::string&) { return answer; });
}

void FolderClient::StaySilent() {
    React([](const std::string&) { return std::nullopt; });
}

void FolderClient::AnswerInPlace(const std::string& answer, size_t firstPart, int pauseMs, bool keepsOpen) {
    const std::lock_guard guard(lock_);
    replies_.push_back({[answer](const std::string&) { return answer; },
                        [=](const std::string& path, const std::string& whole) {
                            TFileHandle file = OpenAlone(path, CREATE_NEW);
                            Write(file.Get(), std::string_view(whole).substr(0, firstPart));
                            if (!keepsOpen) file.Reset();
                            Sleep(pauseMs);
                            if (!keepsOpen) file = OpenAlone(path, OPEN_EXISTING);
                            Write(file.Get(), std::string_view(whole).substr(firstPart));
                        }});
}

void FolderClient::AnswerAfterWaits(const std::string& answer, const std::vector<std::string>& waits, int pauseMs) {
    const std::lock_guard guard(lock_);
    replies_.push_back({[answer](const std::string&) { return answer; },
                        [=, this](const std::string& path, const std::string& whole) {
                            for (const std::string& wait : waits) {
                                WriteFileViaTemp(path, own_ + "answer", wait);
                                int waited = 0;
                                for (; FileExists(path) && waited < 10000; waited += 20) Sleep(20);
                                EXPECT_LT(waited, 10000) << "The wait message was not taken";
                                Sleep(pauseMs);
                            }
                            WriteFileViaTemp(path, own_ + "answer", whole);
                        }});
}

void FolderClient::AnswerLate(const std::string& answer) {
    AnswerLate([answer](const std::string&) { return answer; });
}

void FolderClient::AnswerLate(Reaction reaction) {
    const std::lock_guard guard(lock_);
    replies_.push_back({std::move(reaction),
                        [this](const std::string& path, const std::string& whole) { late_.emplace(path, whole); }});
}

void FolderClient::Echo(std::function<std::string(const std::string& request, std::string answer)> echo) {
    const std::lock_guard guard(lock_);
    echo_ = std::move(echo);
}

void FolderClient::EchoFields(std::vector<std::pair<size_t, size_t>> fields) {
    Echo([fields](const std::string& request, std::string answer) {
        if (answer.size() != request.size()) return answer;
        for (const auto& [position, width] : fields) answer.replace(position - 1, width, request, position - 1, width);
        return answer;
    });
}

std::vector<std::string> FolderClient::Requests() const {
    const std::lock_guard guard(lock_);
    std::vector<std::string> contents;
    for (const auto& [name, content] : requests_) contents.push_back(content);
    return contents;
}

std::vector<std::string> FolderClient::RequestNames() const {
    const std::lock_guard guard(lock_);
    std::vector<std::string> names;
    for (const auto& [name, content] : requests_) names.push_back(name);
    return names;
}

void FolderClient::ForgetRequests() {
    const std::lock_guard guard(lock_);
    requests_.clear();
}

void FolderClient::WaitsForConfirmation(const std::string& path) {
    const std::lock_guard guard(lock_);
    confirmation_ = path;
}

void FolderClient::RemoveLeftovers() {
    {
        const std::lock_guard guard(lock_);
        unconfirmed_ = false;
    }
    for (const Pair& pair : pairs_) {
        DeleteFiles(pair.RequestFolder, FindFiles(pair.RequestFolder + pair.Request));
        DeleteFiles(pair.AnswerFolder,
                    FindFiles(pair.AnswerFolder + (pair.Answer.empty() ? pair.Request : pair.Answer)));
    }
}

void FolderClient::Serve() try {
    const std::lock_guard guard(lock_);
    if (late_) {
        for (const Pair& pair : pairs_) {
            if (FindFiles(pair.RequestFolder + pair.Request).empty()) continue;
            if (!FileExists(late_->first)) WriteFileViaTemp(late_->first, own_ + "late", late_->second);
            unconfirmed_ = !confirmation_.empty();
            late_.reset();
            break;
        }
    }
    for (const Pair& pair : pairs_) {
        if (replies_.empty()) return;
        while (!replies_.empty() && Take(pair)) {
        }
    }
} catch (const std::exception& failure) {
    ADD_FAILURE() << "The folder client failed: " << failure.what();
}

bool FolderClient::Take(const Pair& pair) {
    for (const std::string& name : FindFiles(pair.RequestFolder + pair.Request)) {
        if (unconfirmed_) {
            if (!FileExists(confirmation_)) return false;
            DeleteFileA(confirmation_.c_str());
            unconfirmed_ = false;
        }
        // By a rename, as a client must: the driver may be taking the request back at this moment.
        const std::string taken = own_ + "request";
        if (pair.BeforeTaking) pair.BeforeTaking();
        if (!MoveFileA((pair.RequestFolder + name).c_str(), taken.c_str())) continue;
        requests_.emplace_back(name, FileContent(taken));
        DeleteFileA(taken.c_str());

        const Reply reply = std::move(replies_.front());
        replies_.pop_front();
        if (auto answer = reply.Give(requests_.back().second)) {
            if (echo_) answer = echo_(requests_.back().second, std::move(*answer));
            const std::string path = pair.AnswerFolder + (pair.Answer.empty() ? name : pair.Answer);
            // An earlier answer that came late is not overwritten: the driver takes it away first.
            for (int waited = 0; FileExists(path) && waited < 10000; waited += 20) Sleep(20);
            reply.Write(path, *answer);
            // A late answer is kept until the next request comes.
            if (!confirmation_.empty() && FileExists(path)) unconfirmed_ = true;
        }
        return true;
    }
    return false;
}
