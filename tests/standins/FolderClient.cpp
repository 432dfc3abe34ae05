#include "tests/standins/FolderClient.h"

#include "common/KmxFileUtils.h"
#include "tests/support/Sandbox.h"

FolderClient::FolderClient(const std::string& folder, const std::string& requestName, const std::string& answerName)
    : request_(folder + requestName), answer_(folder + answerName), thread_([this](const std::stop_token& stop) {
          for (; !stop.stop_requested(); Sleep(50)) Serve();
      }) {}

void FolderClient::React(Reaction reaction) {
    const std::lock_guard guard(lock_);
    reactions_.push_back(std::move(reaction));
}

void FolderClient::Answer(const std::string& answer) {
    React([answer](const std::string&) { return answer; });
}

void FolderClient::StaySilent() {
    React([](const std::string&) { return std::nullopt; });
}

std::vector<std::string> FolderClient::Requests() const {
    const std::lock_guard guard(lock_);
    return requests_;
}

void FolderClient::RemoveLeftovers() const {
    DeleteFileA(request_.c_str());
    DeleteFileA(answer_.c_str());
}

void FolderClient::Serve() try {
    const std::lock_guard guard(lock_);
    const std::string own = request_ + ".client";
    if (reactions_.empty() || !MoveFileA(request_.c_str(), own.c_str())) return;
    requests_.push_back(FileContent(own));
    DeleteFileA(own.c_str());

    const auto answer = reactions_.front()(requests_.back());
    reactions_.pop_front();
    if (answer) WriteFileViaTemp(answer_, own, *answer);
} catch (const std::exception& failure) {
    ADD_FAILURE() << "The folder client failed: " << failure.what();
}
