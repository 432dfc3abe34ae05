// The serial port. Open(false) gives blocking reads and writes within the time-outs. Open(true) gives ReadAsync and
// WriteAsync, the line events, and the reopening of a port that was lost, such as an unplugged USB adapter.
#pragma once

#include <set>

#include "common/comm/CUCommDevice.h"
#include "common/comm/CUSerialParams.h"

enum class TCommDeviceCOMEventType : DWORD {
    evBreak = EV_BREAK,
    evCts = EV_CTS,
    evDsr = EV_DSR,
    evError = EV_ERR,
    evRing = EV_RING,
    evRlsd = EV_RLSD,
    evRxChar = EV_RXCHAR,
    evRxFlag = EV_RXFLAG,
    evTxEmpty = EV_TXEMPTY,
};

// RTS and DTR are raised by coRTSControl and coDTRControl alone, whatever the flow control.
enum class TCommDeviceCOMOption {
    coParityCheck,
    coDsrSensitivity,
    coIgnoreXOff,
    coErrorChar,
    coNullStrip,
    coCTS,
    coDSR,
    coSoftware,
    coRTSControl,
    coDTRControl,
};

struct TCommDeviceCOMEventChars {
    char XonChar = 17;
    char XoffChar = 19;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;

    bool operator==(const TCommDeviceCOMEventChars&) const = default;
};

class TCommDeviceCOMEventThread;

// The errors of a port whose device has gone, such as an unplugged USB adapter.
bool IsPortGone(DWORD error);

// How long the line takes to carry `bytes` at `baudRate`, each character with its start bit, its data bits, its parity
// bit and its stop bits (ONESTOPBIT, ONE5STOPBITS or TWOSTOPBITS), in whole milliseconds rounded up. A write is given
// that beside its fixed time-out: at 9600 baud about 960 bytes pass in a second.
DWORD SerialLineMs(size_t bytes, DWORD baudRate, int dataBits, bool parity, BYTE stopBits);

class TCommDeviceCOM final : public TCommDeviceBase {
public:
    using TEventTypes = std::set<TCommDeviceCOMEventType>;
    using TOptions = std::set<TCommDeviceCOMOption>;

    // COM1 at 9600 baud, 8 data bits, no parity, one stop bit.
    TCommDeviceCOM();
    ~TCommDeviceCOM() override;

    // These and OnDataReceived run in the thread that opened the port, when it takes messages. A handler may close the
    // device but not destroy it; what a handler throws goes to the log.
    TNotifyEvent OnBreak, OnCts, OnDsr, OnRing, OnRlsd, OnRxFlag, OnTxEmpty, OnReconnect;
    std::function<void(DWORD errors)> OnError;

    const TEventTypes& MonitorEvents() const { return monitorEvents_; }
    void SetMonitorEvents(const TEventTypes& events);
    const TOptions& Options() const { return options_; }
    void SetOptions(const TOptions& options);
    TFlowControl FlowControl() const;
    void SetFlowControl(TFlowControl control);
    const TCommDeviceCOMEventChars& EventChars() const { return eventChars_; }
    void SetEventChars(const TCommDeviceCOMEventChars& chars);

    TCommDeviceKind GetDeviceKind() const override { return TCommDeviceKind::COM; }
    std::string GetDeviceName() const override;
    COMMPROP GetProperties() const override;

    // Each read and write waits for its end through EventWait, in either mode. With the event thread keep the plain
    // wait: the port's events come through the thread's messages, and a handler that reads would run in the middle of
    // a read.
    bool IsOpen() const override { return static_cast<bool>(port_); }
    bool IsAsync() const override { return async_; }
    void Open(bool async) override;
    void Close() override;

    void PurgeInOut() override;
    void PurgeIn() override;
    void PurgeOut() override;
    void FlushInput() override;

    std::string Read(int count) override;
    int Write(std::string_view data) override;
    std::optional<std::string> ReadAsync(int count) override;
    std::optional<int> WriteAsync(std::string_view data) override;

    bool WaitForEvent(int milliseconds) override;
    // -1 when the port is closed or does not tell.
    int InQueueCount() const { return QueryStatus().InQueue; }
    int OutQueueCount() const { return QueryStatus().OutQueue; }

private:
    friend TCommDeviceCOMEventThread;

    struct TStatus {
        DWORD Errors = MAXDWORD;
        int InQueue = -1;
        int OutQueue = -1;
    };

    struct TTransfer {
        DWORD Count = 0;
        DWORD Error = ERROR_SUCCESS;
        bool TimedOut = false;
    };

    void BeforeChange(TChange kind) override;
    void AfterChange(TChange kind) override;
    void RequireClosed() const;
    void RequireMode(bool async) const;

    // `quietFailure` leaves the log alone unless the port opens.
    void OpenPort(bool quietFailure = false);
    void ClosePort();
    // Only the first attempt after the port was lost is logged, whatever its outcome; later ones only when they open
    // it.
    void ReOpen(bool firstAttempt);
    void UpdateTimeouts();
    void UpdateDCB();
    // At the speed and the framing that are set.
    DWORD LineMs(size_t bytes) const;
    void Purge(DWORD flags, std::string_view logText);
    void CommEvent(DWORD mask);
    // Clears the line errors that it reports.
    TStatus QueryStatus() const;

    // One overlapped ReadFile or WriteFile, waited for through EventWait. `timeout` is our limit, should the port's own
    // time-out not end it first.
    TTransfer Transfer(auto function, auto* buffer, DWORD size, DWORD timeout);
    std::pair<std::string, TTransfer> Receive(int count, DWORD timeout);

    TFileHandle port_;
    bool async_ = false;
    bool updating_ = true;
    TEventTypes monitorEvents_;
    TOptions options_;
    TCommDeviceCOMEventChars eventChars_;
    TCriticalSection ioLock_;
    TIpcSimpleEvent ioDone_;
    std::unique_ptr<TCommDeviceCOMEventThread> eventThread_;
};
