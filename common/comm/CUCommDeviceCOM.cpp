#include "common/comm/CUCommDeviceCOM.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>

#include "common/CUErrors.h"
#include "common/KmxHex.h"
#include "common/KmxLog.h"
#include "common/comm/CUCommDeviceCOMEventThread.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"

using enum TCommDeviceCOMEventType;
using enum TCommDeviceCOMOption;

namespace {

constexpr DWORD kOverlappedTimeout = 1500;
// The port itself ends a read or a write at its own time-out, a read with what it has; ours is the limit should it not.
constexpr DWORD kBeyondThePort = 500;
constexpr DWORD kOverlappedReadTimeout = kOverlappedTimeout + kBeyondThePort;
constexpr int kLongestPollPause = 15;
constexpr int kFlushChunk = 1024;
constexpr DWORD kPurgeInput = PURGE_RXABORT | PURGE_RXCLEAR;
constexpr DWORD kPurgeOutput = PURGE_TXABORT | PURGE_TXCLEAR;

[[noreturn]] void RaiseBadParameters(DWORD error) {
    RaiseCommError("Невозможно установить параметры порта: " + SysErrorMessage(error));
}

auto LineParameter(const auto& table, int index) {
    if (index < 0 || index >= std::ssize(table)) RaiseBadParameters(ERROR_INVALID_PARAMETER);
    return table[index];
}

void ApplyOptions(DCB& dcb, const TCommDeviceCOM::TOptions& options) {
    dcb.fBinary = true;
    dcb.fParity = options.contains(coParityCheck);
    dcb.fDsrSensitivity = options.contains(coDsrSensitivity);
    dcb.fTXContinueOnXoff = options.contains(coIgnoreXOff);
    dcb.fErrorChar = options.contains(coErrorChar);
    dcb.fNull = options.contains(coNullStrip);
    dcb.fOutxCtsFlow = options.contains(coCTS);
    dcb.fOutxDsrFlow = options.contains(coDSR);
    dcb.fOutX = dcb.fInX = options.contains(coSoftware);
    dcb.fRtsControl = options.contains(coRTSControl) ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    dcb.fDtrControl = options.contains(coDTRControl) ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    dcb.fAbortOnError = false;
    dcb.fDummy2 = 0;
}

std::string DumpOf(const auto& record) {
    return BytesToHexDump({reinterpret_cast<const char*>(&record), sizeof record});
}

std::string WriteFailure(DWORD error) {
    return "Ошибка записи в порт: " + SysErrorMessage(error);
}

// Our limit for a blocking read or write that the port's own time-out ends; a port without one waits for ever.
DWORD BeyondThePort(DWORD portTimeout) {
    return portTimeout == 0 ? INFINITE : portTimeout + kBeyondThePort;
}

// The status of a read that the port's own time-out ended, as the system may report it.
bool IsTimeout(DWORD error) {
    return error == ERROR_TIMEOUT || error == ERROR_SEM_TIMEOUT || error == WAIT_TIMEOUT;
}

}  // namespace

DWORD SerialLineMs(size_t bytes, DWORD baudRate, int dataBits, bool parity, BYTE stopBits) {
    if (baudRate == 0) return 0;
    // In half bits, for the one and a half stop bits.
    const std::uint64_t halfBits = 2 * (1 + dataBits + (parity ? 1 : 0)) + 2 + std::min<BYTE>(stopBits, TWOSTOPBITS);
    const std::uint64_t perMillisecond = 2ull * baudRate;
    const std::uint64_t total = (bytes * halfBits * 1000 + perMillisecond - 1) / perMillisecond;
    return static_cast<DWORD>(std::min<std::uint64_t>(total, MAXDWORD - kOverlappedTimeout));
}

bool IsPortGone(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_GEN_FAILURE || error == ERROR_DEVICE_NOT_CONNECTED ||
           error == ERROR_DEVICE_REMOVED;
}

TCommDeviceCOM::TCommDeviceCOM()
    : monitorEvents_{evBreak, evCts, evDsr, evError, evRing, evRlsd, evRxChar, evRxFlag, evTxEmpty} {
    LogCreation();
    SetPortNumber(kCommPortBase + 1);
    SetBaudIndex(kBaudIndex9600);
    SetDataBitsIndex(kDataBitsIndex8);
    SetReadTimeout(1000);
    SetReadIntervalTimeout(100);
    SetWriteTimeout(1000);
    SetInBufferSize(4096);
    SetOutBufferSize(4096);
    updating_ = false;
}

TCommDeviceCOM::~TCommDeviceCOM() {
    Destroy();
}

std::string TCommDeviceCOM::GetDeviceName() const {
    return TCommDeviceBase::GetDeviceName() + std::to_string(CommPortIndex(PortNumber()));
}

COMMPROP TCommDeviceCOM::GetProperties() const {
    COMMPROP properties{};
    if (IsOpen() && !GetCommProperties(port_.Get(), &properties)) RaiseLastError();
    return properties;
}

void TCommDeviceCOM::RequireClosed() const {
    if (IsOpen()) RaiseCommError(kTextPortUnavailable);
}

void TCommDeviceCOM::RequireMode(bool async) const {
    if (async == async_) return;
    RaiseDriverError(async_ ? "Internal: Not supported in ASYNC mode" : "Internal: Not supported in SYNC mode",
                     kErrorUnsupported);
}

void TCommDeviceCOM::BeforeChange(TChange kind) {
    if (kind == TChange::PortNumber || kind == TChange::Buffers) RequireClosed();
}

void TCommDeviceCOM::AfterChange(TChange kind) {
    if (updating_) return;
    LogWriteMode("Обновление параметров порта");
    if (kind == TChange::Timeouts) UpdateTimeouts();
    if (kind == TChange::Line) {
        UpdateDCB();
        // The time that a write may take follows the speed.
        UpdateTimeouts();
    }
}

void TCommDeviceCOM::SetMonitorEvents(const TEventTypes& events) {
    if (events == monitorEvents_) return;
    RequireClosed();
    monitorEvents_ = events;
}

void TCommDeviceCOM::SetOptions(const TOptions& options) {
    if (std::exchange(options_, options) != options) UpdateDCB();
}

TFlowControl TCommDeviceCOM::FlowControl() const {
    return options_.contains(coCTS) ? TFlowControl::fcCTS : TFlowControl::fcNone;
}

void TCommDeviceCOM::SetFlowControl(TFlowControl control) {
    TOptions options = options_;
    options.erase(coCTS);
    options.erase(coDSR);
    if (control == TFlowControl::fcCTS) options.insert(coCTS);
    SetOptions(options);
}

void TCommDeviceCOM::SetEventChars(const TCommDeviceCOMEventChars& chars) {
    if (std::exchange(eventChars_, chars) != chars) UpdateDCB();
}

void TCommDeviceCOM::UpdateTimeouts() {
    if (!IsOpen()) return;
    LogWrite(false, false,
             Format("Обновление таймаутов: ReadIntervalTimeout = %d, ReadTimeOut = %d, WriteTimeOut = %d",
                    ReadIntervalTimeout(), ReadTimeout(), WriteTimeout()));
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = ReadIntervalTimeout();
    if (!async_) {
        timeouts.ReadTotalTimeoutConstant = ReadTimeout();
        timeouts.WriteTotalTimeoutConstant = WriteTimeout();
        timeouts.WriteTotalTimeoutMultiplier = LineMs(1);
    } else {
        // A read that we cancel loses what it had taken, so an overlapped one is ended by the port, which keeps it.
        timeouts.ReadTotalTimeoutConstant = kOverlappedTimeout;
    }
    if (!SetCommTimeouts(port_.Get(), &timeouts)) RaiseLastError();
}

DWORD TCommDeviceCOM::LineMs(size_t bytes) const {
    const auto at = [](const auto& table, int index) {
        return index >= 0 && index < std::ssize(table) ? table[index] : table[0];
    };
    return SerialLineMs(bytes, at(SerialBaudRates, BaudIndex()), at(SerialDataBits, DataBitsIndex()),
                        at(SerialParities, ParityIndex()) != NOPARITY, at(SerialStopBits, StopBitsIndex()));
}

void TCommDeviceCOM::UpdateDCB() {
    if (!IsOpen()) return;
    DCB dcb{.DCBlength = sizeof dcb};
    // A port that cannot tell its state may still take ours, which is complete.
    GetCommState(port_.Get(), &dcb);
    dcb.BaudRate = LineParameter(SerialBaudRates, BaudIndex());
    dcb.Parity = LineParameter(SerialParities, ParityIndex());
    dcb.StopBits = LineParameter(SerialStopBits, StopBitsIndex());
    dcb.ByteSize = LineParameter(SerialDataBits, DataBitsIndex());
    dcb.XonChar = eventChars_.XonChar;
    dcb.XoffChar = eventChars_.XoffChar;
    dcb.ErrorChar = eventChars_.ErrorChar;
    dcb.EofChar = eventChars_.EofChar;
    dcb.EvtChar = eventChars_.EvtChar;
    dcb.XonLim = dcb.XoffLim = InBufferSize() / 4;
    ApplyOptions(dcb, options_);
    LogWriteMode("Update DCB: " + DumpOf(dcb));
    if (!SetCommState(port_.Get(), &dcb)) RaiseBadParameters(GetLastError());
}

void TCommDeviceCOM::Open(bool async) {
    RequireClosed();
    // The event thread of a lost port is still trying to reopen it.
    Close();
    // Either way the port is opened for overlapped work, so that each read and write waits for its end through
    // EventWait. A blocking one is ended by the port's time-outs, as if the port were opened for it.
    async_ = async;
    OpenPort();
    ScopeExit closeOnFailure([this] { ClosePort(); });
    if (async) eventThread_ = std::make_unique<TCommDeviceCOMEventThread>(*this);
    closeOnFailure.Dismiss();
}

void TCommDeviceCOM::Close() {
    eventThread_.reset();
    ClosePort();
}

void TCommDeviceCOM::OpenPort(bool quietFailure) {
    const auto note = [this] { LogWrite(true, true, "Открываем порт " + GetDeviceName()); };
    if (!quietFailure) note();
    const std::string path = "\\\\.\\" + GetDeviceName();
    port_.Reset(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                            nullptr));
    if (port_ && quietFailure) note();
    if (!port_) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) RaiseDriverError(kTextPortBusy, kErrorPortBusy);
        RaiseCommError(Format("%s (%s)", kTextPortUnavailable, SysErrorMessage(error)));
    }
    ScopeExit closeOnFailure([this] { ClosePort(); });
    UpdateTimeouts();
    UpdateDCB();
    if (!SetupComm(port_.Get(), InBufferSize(), OutBufferSize())) {
        RaiseCommError("Error initializing Read/Write Buffers: " + SysErrorMessage(GetLastError()));
    }
    closeOnFailure.Dismiss();
}

void TCommDeviceCOM::ClosePort() {
    if (!IsOpen()) return;
    LogWrite(true, true, "Закрываем порт " + GetDeviceName());
    port_.Reset();
}

void TCommDeviceCOM::ReOpen(bool firstAttempt) {
    if (firstAttempt) LogWriteMode("ReOpen");
    try {
        ClosePort();
        // The event thread tries again and again while the port is missing; the log tells when it is back.
        OpenPort(!firstAttempt);
    } catch (const std::exception& failure) {
        if (firstAttempt) LogWriteMode(failure.what());
        return;
    }
    if (OnReconnect) LogFailureOf("OnReconnect", OnReconnect);
}

void TCommDeviceCOM::Purge(DWORD flags, std::string_view logText) {
    if (IsOpen()) PurgeComm(port_.Get(), flags);
    LogWriteMode(logText);
}

void TCommDeviceCOM::PurgeInOut() {
    Purge(kPurgeInput | kPurgeOutput, "PurgeInOut");
}

void TCommDeviceCOM::PurgeIn() {
    Purge(kPurgeInput, "PurgeIn");
}

void TCommDeviceCOM::PurgeOut() {
    Purge(kPurgeOutput, "PurgeOut");
}

TCommDeviceCOM::TTransfer TCommDeviceCOM::Transfer(auto function, auto* buffer, DWORD size, DWORD timeout) {
    const std::lock_guard locked(ioLock_);
    TTransfer transfer;
    ioDone_.ResetEvent();
    OVERLAPPED overlapped{.hEvent = ioDone_.Handle()};
    if (function(port_.Get(), buffer, size, &transfer.Count, &overlapped)) return transfer;
    transfer.Error = GetLastError();
    if (transfer.Error != ERROR_IO_PENDING) return transfer;

    // The system uses the buffer and `overlapped` until even a cancelled operation has ended, so the operation is
    // over before anything leaves here, what the wait throws included.
    bool late = true;
    std::exception_ptr waitFailure;
    try {
        late = !EventWait(ioDone_.Handle(), timeout);
    } catch (...) {
        waitFailure = std::current_exception();
    }
    if (late) CancelIoEx(port_.Get(), &overlapped);
    const bool completed = GetOverlappedResult(port_.Get(), &overlapped, &transfer.Count, TRUE);
    if (waitFailure) std::rethrow_exception(waitFailure);
    // A cancelled read may count the bytes that it had taken, but Windows never copies them to the buffer. One that
    // the port's time-out ended with nothing may come back as that time-out.
    if (!completed) {
        const DWORD error = GetLastError();
        return {.Error = error, .TimedOut = late || IsTimeout(error)};
    }
    return {.Count = transfer.Count};
}

std::pair<std::string, TCommDeviceCOM::TTransfer> TCommDeviceCOM::Receive(int count, DWORD timeout) {
    std::string data(std::max(count, 0), '\0');
    const TTransfer transfer = Transfer(ReadFile, data.data(), data.size(), timeout);
    data.resize(transfer.Count);
    return {std::move(data), transfer};
}

void TCommDeviceCOM::FlushInput() {
    const std::lock_guard locked(ioLock_);
    COMMTIMEOUTS previous;
    if (!GetCommTimeouts(port_.Get(), &previous)) return;
    COMMTIMEOUTS immediate = previous;
    immediate.ReadIntervalTimeout = MAXDWORD;
    immediate.ReadTotalTimeoutMultiplier = immediate.ReadTotalTimeoutConstant = 0;
    if (!SetCommTimeouts(port_.Get(), &immediate)) return;
    const ScopeExit restore([&] { SetCommTimeouts(port_.Get(), &previous); });
    LogWriteMode("Очистка входного буфера...");
    while (Receive(kFlushChunk, kOverlappedReadTimeout).first.size() == kFlushChunk) continue;
}

std::string TCommDeviceCOM::Read(int count) {
    RequireMode(false);
    const auto [data, transfer] = Receive(count, BeyondThePort(ReadTimeout()));
    DWORD lineErrors = 0;
    if (transfer.Error != ERROR_SUCCESS && ClearCommError(port_.Get(), &lineErrors, nullptr) && lineErrors != 0) {
        RaisePortIOError("Ошибка чтения из порта: " + SysErrorMessage(transfer.Error));
    }
    return data;
}

int TCommDeviceCOM::Write(std::string_view data) {
    RequireMode(false);
    // The port's own limit, as UpdateTimeouts gave it.
    const DWORD portTimeout = WriteTimeout() + LineMs(1) * data.size();
    const TTransfer transfer = Transfer(WriteFile, data.data(), data.size(), BeyondThePort(portTimeout));
    if (IsPortGone(transfer.Error)) {
        throw EComPortDeviceError(kTextNoLink + (". " + WriteFailure(transfer.Error)), kErrorNoLink);
    }
    if (transfer.Error != ERROR_SUCCESS) RaisePortIOError(WriteFailure(transfer.Error));
    return transfer.Count;
}

std::optional<std::string> TCommDeviceCOM::ReadAsync(int count) {
    RequireMode(true);
    LogWriteMode(Format("ReadAsync(%d);", count));
    const auto [data, transfer] = Receive(count, kOverlappedReadTimeout);
    if (transfer.TimedOut) return std::nullopt;
    // The port ended a read that nothing reached.
    if (transfer.Error == ERROR_SUCCESS && data.empty() && count > 0) return std::nullopt;
    return data;
}

std::optional<int> TCommDeviceCOM::WriteAsync(std::string_view data) {
    RequireMode(true);
    LogWriteMode(Format("WriteAsync(%d);", data.size()));
    const TTransfer transfer = Transfer(WriteFile, data.data(), data.size(), kOverlappedTimeout + LineMs(data.size()));
    if (transfer.TimedOut) return std::nullopt;
    if (transfer.Error != ERROR_SUCCESS) RaisePortIOError(WriteFailure(transfer.Error));
    return transfer.Count;
}

TCommDeviceCOM::TStatus TCommDeviceCOM::QueryStatus() const {
    DWORD errors = 0;
    COMSTAT queues{};
    if (!IsOpen() || !ClearCommError(port_.Get(), &errors, &queues)) return {};
    return {errors, static_cast<int>(queues.cbInQue), static_cast<int>(queues.cbOutQue)};
}

bool TCommDeviceCOM::WaitForEvent(int milliseconds) {
    if (InQueueCount() > 0) return true;
    Sleep(std::clamp(milliseconds, 0, kLongestPollPause));
    return false;
}

void TCommDeviceCOM::CommEvent(DWORD mask) {
    LogWriteMode("CommEvent. Status: " + DumpOf(mask));
    const TStatus status = QueryStatus();
    const auto notify = [mask](DWORD event, const auto& handler, auto... arguments) {
        if ((mask & event) && handler) handler(arguments...);
    };
    notify(EV_BREAK, OnBreak);
    notify(EV_CTS, OnCts);
    notify(EV_DSR, OnDsr);
    notify(EV_ERR, OnError, status.Errors);
    notify(EV_RING, OnRing);
    notify(EV_RLSD, OnRlsd);
    if (mask & EV_RXCHAR) DoDataReceived(status.InQueue);
    notify(EV_RXFLAG, OnRxFlag);
    notify(EV_TXEMPTY, OnTxEmpty);
}
