#include "common/comm/CUCommDevice.h"

#include "common/CUErrors.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"

namespace {

constexpr int kWaitRoundTime = 100;
constexpr int kMaxReadRounds = 60000;

[[noreturn]] void RaiseUnsupported() {
    RaiseDriverError("Internal: Не поддерживается этим классом устройства (Comm)", kErrorUnsupported);
}

}  // namespace

class TCommNewEventThread {
public:
    TCommNewEventThread(TCommDeviceBase& device, TCommDeviceBase::TNotifyEvent onEvent,
                        TCommDeviceBase::TFailureEvent onFailure)
        : device_(device), onEvent_(std::move(onEvent)), onFailure_(std::move(onFailure)) {}

    TCustomThread& Thread() { return thread_; }

private:
    void Execute() {
        LogWriteMode("NewEventThread.Started");
        while (thread_.Await(device_.lock_.Get())) {
            device_.lockedWithSignal_ = false;
            bool succeeded = false;
            LogFailureOf("NewEventThread", [&] { succeeded = WaitAndNotify(); });
            device_.Unlock();
            // Bytes that the callback leaves unread must not make the loop spin.
            thread_.Pause(succeeded ? 1 : kWaitRoundTime);
        }
        LogWriteMode("NewEventThread.Completed");
    }

    bool WaitAndNotify() {
        try {
            if (device_.WaitForEvent(kWaitRoundTime) && onEvent_) onEvent_();
            return true;
        } catch (const EDriverError& error) {
            if (onFailure_) onFailure_(error.ErrorCode, error.what());
        } catch (const std::exception& error) {
            LogWrite(true, true, std::string("NewEventThread: Exception: ") + error.what());
            if (onFailure_) onFailure_(kErrorUnsupported, error.what());
        }
        return false;
    }

    TCommDeviceBase& device_;
    const TCommDeviceBase::TNotifyEvent onEvent_;
    const TCommDeviceBase::TFailureEvent onFailure_;
    TCustomThread thread_{[this] { Execute(); }};
};

TCommDeviceBase::TCommDeviceBase() : lock_(CreateMutexA(nullptr, FALSE, nullptr)) {
    if (!lock_) RaiseLastError();
}

TCommDeviceBase::~TCommDeviceBase() = default;

void TCommDeviceBase::LogCreation() const {
    LogWrite(true, true, "Создание объекта \"" + GetDeviceName() + '"');
}

void TCommDeviceBase::Destroy() {
    LogWriteMode("Comm.Destroy...");
    StopWaitThread();
    LogWriteMode("Comm.WaitThread stopped");
    Close();
    LogWriteMode("Comm.Closed");
    LogWrite(true, true, "Объект \"" + GetDeviceName() + "\" разрушен");
}

void TCommDeviceBase::Change(int& setting, int value, TChange kind) {
    if (setting == value) return;
    BeforeChange(kind);
    setting = value;
    AfterChange(kind);
}

void TCommDeviceBase::SetPortNumber(int number) {
    LogWriteMode(Format("PortNumber := %d", number));
    Change(portNumber_, number, TChange::PortNumber);
}

std::string TCommDeviceBase::GetDeviceName() const {
    return CommDeviceKindNames[static_cast<size_t>(GetDeviceKind())];
}

void TCommDeviceBase::SetDeviceEnabled(bool enabled) {
    if (enabled != IsOpen()) LogWrite(true, true, Format("DeviceEnabled := %d", enabled ? 1 : 0));
    // Also when it is not open: a port that was lost is still trying to come back.
    if (!enabled) {
        Close();
    } else if (!IsOpen()) {
        Open(IsAsync());
    }
}

void TCommDeviceBase::PurgeInOut() {
    PurgeIn();
    PurgeOut();
}

std::string TCommDeviceBase::Read(int) {
    RaiseUnsupported();
}

int TCommDeviceBase::Write(std::string_view) {
    RaiseUnsupported();
}

std::optional<std::string> TCommDeviceBase::ReadAsync(int) {
    RaiseUnsupported();
}

std::optional<int> TCommDeviceBase::WriteAsync(std::string_view) {
    RaiseUnsupported();
}

std::string TCommDeviceBase::ReadExact(int count) {
    std::string data = Read(count);
    if (std::ssize(data) < count) RaiseNoLink();
    return data;
}

std::string TCommDeviceBase::ReadStr(int count) {
    std::string data;
    for (int round = 0; std::ssize(data) < count; ++round) {
        if (round == kMaxReadRounds) RaiseNoLink();
        const std::string more = Read(count - std::ssize(data));
        if (more.empty()) RaiseNoLink();
        data += more;
    }
    return data;
}

void TCommDeviceBase::WriteExact(std::string_view data) {
    if (Write(data) < std::ssize(data)) RaiseNoLink();
}

void TCommDeviceBase::RaiseNoLink() const {
    RaiseDriverError(kTextNoLink, kErrorNoLink);
}

bool TCommDeviceBase::WaitPlainly(HANDLE event, DWORD milliseconds) {
    return WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0;
}

bool TCommDeviceBase::WaitForEvent(int) {
    Sleep(kWaitRoundTime);
    return false;
}

void TCommDeviceBase::DoDataReceived(int count) const {
    if (OnDataReceived) OnDataReceived(count);
}

void TCommDeviceBase::DoDeviceEvent(int a, int b, int c) const {
    if (OnDeviceEvent) OnDeviceEvent(a, b, c);
}

void TCommDeviceBase::StartWaitThread(TNotifyEvent onEvent, TFailureEvent onFailure) {
    Lock(true);
    const ScopeExit unlock([this] { Unlock(); });
    LogWriteMode("Comm.StartWaitThread...");
    if (waitThread_) StopWaitThread();
    waitThread_ = std::make_unique<TCommNewEventThread>(*this, std::move(onEvent), std::move(onFailure));
    waitThread_->Thread().Start();
}

void TCommDeviceBase::StopWaitThread() {
    LogWriteMode("Comm.StopWaitThread...");
    if (!waitThread_) return;
    Lock(true);
    LogWriteMode("Comm.Terminating WaitThread...");
    LogWriteMode("NewEventThread.Terminate");
    waitThread_->Thread().Terminate();
    Unlock();
    // A thread cannot wait for itself: the next stop frees it.
    if (!waitThread_->Thread().IsCurrent()) waitThread_.reset();
}

void TCommDeviceBase::Lock(bool withSignal) {
    if (withSignal) Signal();
    WaitForSingleObject(lock_.Get(), INFINITE);
    lockedWithSignal_ = withSignal;
}

void TCommDeviceBase::Unlock() {
    ReleaseMutex(lock_.Get());
}

TWaitResult TCommDeviceBase::WaitSignal(int milliseconds) {
    signal_.ResetEvent();
    const TWaitResult result = signal_.WaitFor(milliseconds);
    if (result != TWaitResult::Signaled) signal_.SetEvent();
    return result;
}
