// A client program that watches exchange folders, on its own thread. It takes one request for each reaction that the
// test has queued; with none queued it is as good as absent.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/rtl/Handles.h"

class FolderClient {
public:
    // Gives the answer to a request, or nothing to stay silent.
    using Reaction = std::function<std::optional<std::string>(const std::string& request)>;

    // A kind of request that it takes, and where it answers.
    struct Pair {
        // Each folder ends with a backslash.
        std::string RequestFolder;
        // May hold wildcards: whichever file matches is taken.
        std::string Request;
        std::string AnswerFolder;
        // Empty: the request's own name.
        std::string Answer;
        // Called before it takes a request: a client may first say so, as by taking a flag away.
        std::function<void()> BeforeTaking = {};
    };

    FolderClient(const std::string& folder, const std::string& requestName, const std::string& answerName);
    // Where several requests wait, they are taken in this order.
    explicit FolderClient(std::vector<Pair> pairs);

    void React(Reaction reaction);
    void Answer(const std::string& answer);
    void StaySilent();
    // As a client that writes its answer under its final name: the first part, then after a pause the rest. Between
    // the two it keeps the file open, or closes it.
    void AnswerInPlace(const std::string& answer, size_t firstPart, int pauseMs, bool keepsOpen);
    // As a client that is still at work: it puts `wait` in the answer's place, and once the driver has taken that
    // away, after a pause, the next one; after the last, the answer. A wait that is not taken within 10 s fails.
    void AnswerAfterWaits(const std::string& answer, const std::vector<std::string>& waits, int pauseMs);

    // As a client that answers after the driver's time-out: it takes the request and keeps its answer until the next
    // request comes, and then puts it where the driver looks, beside that request and before it takes it. Its answer
    // to the next request waits until the late one is gone, as a client overwrites no answer.
    void AnswerLate(const std::string& answer);
    void AnswerLate(Reaction reaction);
    // As a client that copies fields of the request into its answer: applied to every answer before it is written.
    void Echo(std::function<std::string(const std::string& request, std::string answer)> echo);
    // Copies the fields at these positions (from 1) and of these widths from the request into an answer of the
    // request's length; one of another length is no record, and stays as it is.
    void EchoFields(std::vector<std::pair<size_t, size_t>> fields);

    // As a client that takes no request after it has answered until the driver has confirmed its answer with the file
    // at `path`, also an answer that came late; it takes that file away as it takes the next request.
    void WaitsForConfirmation(const std::string& path);

    // The requests that it has taken, and their names.
    std::vector<std::string> Requests() const;
    std::vector<std::string> RequestNames() const;
    // So that what it keeps does not grow with a long run.
    void ForgetRequests();
    // As an administrator would after a failed exchange, who also starts the client again.
    void RemoveLeftovers();

private:
    using Writer = std::function<void(const std::string& path, const std::string& answer)>;
    struct Reply {
        Reaction Give;
        Writer Write;
    };

    void Serve();
    // Takes one request that waits; false when none does.
    bool Take(const Pair& pair);

    std::vector<Pair> pairs_;
    // Its own files, apart from every folder that it watches.
    std::string own_;
    // Not a std::mutex: the threads library makes a mutex's event the first time that two threads contend for it, and
    // a benchmark would count that handle against the driver.
    mutable TCriticalSection lock_;
    std::deque<Reply> replies_;
    std::function<std::string(const std::string&, std::string)> echo_;
    // Where it goes, and what.
    std::optional<std::pair<std::string, std::string>> late_;
    std::vector<std::pair<std::string, std::string>> requests_;
    std::string confirmation_;
    // It has answered, and has not seen the confirmation yet.
    bool unconfirmed_ = false;
    std::jthread thread_;
};
