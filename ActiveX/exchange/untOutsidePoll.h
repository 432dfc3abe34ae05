// Asking an outside system again and again whether its answer is ready, for the libraries and objects that start a
// request with one call and give its answer to another; and waiting for an outside call that blocks. Either way the
// host's thread keeps handling its messages: a window that answers none for five seconds is marked as hung, and the
// cashier is offered to end the till in the middle of an authorization.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

// Where the poll learns the time and waits. Tests give one of their own.
class TPollClock {
public:
    virtual ~TPollClock() = default;
    virtual DWORD Milliseconds() { return GetTickCount(); }
    // Handles the thread's messages meanwhile.
    virtual void Pause(DWORD milliseconds);
};

struct TOutsidePoll {
    // Each round is logged as "<Name>(<TimeoutSeconds>) = <answer>".
    std::string_view Name;
    int TimeoutSeconds = 0;
    DWORD PeriodMs = 0;
    // The answer that means "not yet".
    int Waiting = 0;
    std::function<bool(int answer)> Ready;
    // For any other answer; it throws the protocol's error.
    std::function<void(int answer)> Fail;
};

// Asks until an answer is ready and returns it. Once the time-out's whole seconds have passed, a round that is not
// ready fails with kResultTimeout.
int PollOutside(const TOutsidePoll& poll, const std::function<int()>& ask, TPollClock& clock);
int PollOutside(const TOutsidePoll& poll, const std::function<int()>& ask);

// Runs `work` on a thread of its own while this one handles its messages, and returns once it has ended, throwing what
// it threw. For a blocking call that keeps its own time-out; the host's calls meanwhile find the operation running.
void RunAside(const std::function<void()>& work);
