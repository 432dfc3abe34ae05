// A client program that watches an exchange folder, on its own thread. It takes one request for each reaction that
// the test has queued; with none queued it is as good as absent.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class FolderClient {
public:
    // Gives the answer to a request, or nothing to stay silent.
    using Reaction = std::function<std::optional<std::string>(const std::string& request)>;

    FolderClient(const std::string& folder, const std::string& requestName, const std::string& answerName);

    void React(Reaction reaction);
    void Answer(const std::string& answer);
    void StaySilent();

    // The requests that it has taken.
    std::vector<std::string> Requests() const;
    // As an administrator would after a failed exchange.
    void RemoveLeftovers() const;

private:
    void Serve();

    std::string request_;
    std::string answer_;
    mutable std::mutex lock_;
    std::deque<Reaction> reactions_;
    std::vector<std::string> requests_;
    std::jthread thread_;
};
