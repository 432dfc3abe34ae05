// Watches the line events of a serial port in overlapped mode, and has the port reopened when it is lost.
#pragma once

#include "common/comm/CUCommDeviceCOM.h"

// The device's handle changes only inside Synchronize, so the thread reads it without a lock.
class TCommDeviceCOMEventThread {
public:
    explicit TCommDeviceCOMEventThread(TCommDeviceCOM& device);
    ~TCommDeviceCOMEventThread();

private:
    HANDLE Port() const { return device_.port_.Get(); }
    void SetMask();
    void Execute();
    // Zero when there is nothing to report.
    DWORD WaitForEvents();
    bool FinishWait(OVERLAPPED& overlapped);
    void ProcessPortDisconnect();

    TCommDeviceCOM& device_;
    const DWORD mask_;
    // That of the last wait for events.
    DWORD lastError_ = ERROR_SUCCESS;
    TIpcSimpleEvent waitDone_;
    TCustomThread thread_{[this] { Execute(); }};
};
