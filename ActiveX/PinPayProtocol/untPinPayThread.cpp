#include "ActiveX/PinPayProtocol/untPinPayThread.h"

#include <algorithm>
#include <climits>
#include <string>

#include "common/KmxLog.h"
#include "common/rtl/Com.h"
#include "common/rtl/ScopeExit.h"

namespace {

constexpr DWORD kPauseMs = 1000;

}  // namespace

TPinPayThread::TPinPayThread(std::function<void()> refresh, TPeriod period)
    : refresh_(std::move(refresh)), periodMs_(period.count()) {
    thread_.Start();
}

TPinPayThread::~TPinPayThread() {
    thread_.Terminate();
    Wake();
}

TPinPayThread::TPeriod TPinPayThread::PeriodOf(int minutes) {
    return std::clamp<TPeriod>(std::chrono::minutes(minutes), std::chrono::minutes(5), TPeriod(INT_MAX));
}

void TPinPayThread::Execute() {
    const bool comStarted = SUCCEEDED(CoInitialize(nullptr));
    const ScopeExit endCom([&] {
        if (comStarted) CoUninitialize();
    });

    // The stop is asked about after the reset, which may have taken back the wake that came with it.
    for (; !thread_.Terminated(); wake_.ResetEvent()) {
        switch (wake_.WaitFor(periodMs_)) {
            case TWaitResult::Signaled: break;
            case TWaitResult::Timeout: Refresh(); break;
            default: LogWriteMode("WaitFor returned strange result...");
        }
        thread_.Pause(kPauseMs);
    }
}

void TPinPayThread::Refresh() const {
    try {
        refresh_();
    } catch (const std::exception& failure) {
        LogWriteMode(std::string("Caught Exception while updating providers: ") + failure.what());
    }
}
