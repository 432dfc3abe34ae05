#include "common/comm/CUCommDeviceCOMEventThread.h"

#include <utility>

#include "common/KmxLog.h"
#include "common/rtl/Format.h"

namespace {

constexpr DWORD kPollPause = 10;
constexpr DWORD kRetryPause = 100;

DWORD EventTypesToMask(const TCommDeviceCOM::TEventTypes& types) {
    DWORD mask = 0;
    for (const auto type : types) mask |= static_cast<DWORD>(type);
    return mask;
}

}  // namespace

TCommDeviceCOMEventThread::TCommDeviceCOMEventThread(TCommDeviceCOM& device)
    : device_(device), mask_(EventTypesToMask(device.MonitorEvents())) {
    // Before Open returns, or a quick answer to the first write would raise no event.
    SetMask();
    thread_.Start();
}

TCommDeviceCOMEventThread::~TCommDeviceCOMEventThread() {
    LogWriteMode("TCommDeviceCOMEventThread.Destroy...");
    thread_.Terminate();
    thread_.WaitFor();
    LogWriteMode("TCommDeviceCOMEventThread.Destroyed successfully.");
}

void TCommDeviceCOMEventThread::SetMask() {
    LogWrite(true, true, Format("SetCommMask(%d, %d);", HandleToLong(Port()), mask_));
    SetCommMask(Port(), mask_);
}

void TCommDeviceCOMEventThread::Execute() {
    while (!thread_.Terminated()) {
        LogFailureOf("TCommDeviceCOMEventThread", [this] {
            if (const DWORD events = WaitForEvents()) {
                thread_.Synchronize([&device = device_, events] { device.CommEvent(events); });
            }
        });
    }
    PurgeComm(Port(), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
}

DWORD TCommDeviceCOMEventThread::WaitForEvents() {
    DWORD events = 0;
    waitDone_.ResetEvent();
    OVERLAPPED overlapped{.hEvent = waitDone_.Handle()};
    const DWORD error = WaitCommEvent(Port(), &events, &overlapped) ? ERROR_SUCCESS : GetLastError();
    // A polled port fails every wait in the same way, every 10 ms: the log has a line when that changes.
    if (error != std::exchange(lastError_, error) && error != ERROR_SUCCESS) {
        LogWriteMode(Format("WaitCommEvent returned error: %d", error));
    }
    if (IsPortGone(error)) {
        ProcessPortDisconnect();
        return 0;
    }
    switch (error) {
        case ERROR_SUCCESS: break;
        case ERROR_IO_PENDING:
            if (!FinishWait(overlapped)) events = 0;
            break;
        case ERROR_INVALID_PARAMETER:
            // The port's driver has no events, so it is polled.
            thread_.Pause(kPollPause);
            return EV_TXEMPTY | (device_.InQueueCount() > 0 ? EV_RXCHAR : 0);
        default: thread_.Pause(kRetryPause); return 0;
    }
    // Some drivers end every wait at once, with no event.
    if (events == 0) thread_.Pause(kPollPause);
    return events;
}

// The system writes to `overlapped` and the mask until the wait is over, so it is seen to its end in any case.
bool TCommDeviceCOMEventThread::FinishWait(OVERLAPPED& overlapped) {
    if (!thread_.Await(waitDone_.Handle())) {
        SetCommMask(Port(), 0);
        CancelIoEx(Port(), &overlapped);
        waitDone_.WaitFor(INFINITE);
    }
    DWORD unused;
    return GetOverlappedResult(Port(), &overlapped, &unused, FALSE);
}

void TCommDeviceCOMEventThread::ProcessPortDisconnect() {
    LogWrite(true, true, "ProcessPortDisconnect");
    bool firstAttempt = true;
    do {
        thread_.Synchronize([&device = device_, first = std::exchange(firstAttempt, false)] { device.ReOpen(first); });
        if (thread_.Terminated()) return;
        if (device_.IsOpen()) SetMask();
        // Also after a success: a port that opens and is lost again at once must not make the thread spin.
        thread_.Pause(kRetryPause);
    } while (!device_.IsOpen());
}
