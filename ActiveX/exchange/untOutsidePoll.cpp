#include "ActiveX/exchange/untOutsidePoll.h"

#include <exception>

#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"
#include "common/comm/CUThreads.h"
#include "common/rtl/Format.h"
#include "common/ui/Application.h"

void TPollClock::Pause(DWORD milliseconds) {
    WaitHandlingMessages(nullptr, milliseconds);
}

int PollOutside(const TOutsidePoll& poll, const std::function<int()>& ask, TPollClock& clock) {
    constexpr DWORD kMsPerSecond = 1000;
    const DWORD startedAt = clock.Milliseconds();
    for (;;) {
        const int answer = ask();
        LogWriteMode(Format("%s(%d) = %d", poll.Name, poll.TimeoutSeconds, answer));
        if (poll.Ready(answer)) return answer;
        if (answer != poll.Waiting) poll.Fail(answer);
        // Also where Fail has let the answer pass, so that no answer keeps the poll going for ever.
        const auto seconds = static_cast<int>((clock.Milliseconds() - startedAt) / kMsPerSecond);
        if (seconds >= poll.TimeoutSeconds) {
            throw EErrorDrv(kResultTimeout, {.Description = "Превышен таймаут ожидания ответа от АС"});
        }
        clock.Pause(poll.PeriodMs);
    }
}

int PollOutside(const TOutsidePoll& poll, const std::function<int()>& ask) {
    TPollClock clock;
    return PollOutside(poll, ask, clock);
}

void RunAside(const std::function<void()>& work) {
    std::exception_ptr failure;
    TIpcSimpleEvent done;
    {
        // Its destructor waits for its end, also when a message handler has thrown.
        TCustomThread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            done.SetEvent();
        });
        worker.Start();
        WaitHandlingMessages(done.Handle(), INFINITE);
    }
    if (failure) std::rethrow_exception(failure);
}
