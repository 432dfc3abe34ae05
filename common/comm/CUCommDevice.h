// What the serial port and the TCP client share: settings, reading and writing, and the optional wait thread.
//
// The bytes that pass may be card data or PIN blocks. A device logs counts and settings, never the bytes.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/comm/CUThreads.h"

enum class TCommDeviceKind { COM, LPT, Keyboard, TCPClient, TCPServer, USB, IRCommClient, IRCommServer };

inline constexpr std::array CommDeviceKindNames = {
    "COM", "LPT", "Клавиатура", "TCP/IP (клиент)", "TCP/IP (сервер)", "USB", "IRComm (клиент)", "IRComm (сервер)"};

class TCommNewEventThread;

// A device may own threads, so it must not belong to a static object: see TCustomThread.
class TCommDeviceBase {
public:
    using TNotifyEvent = std::function<void()>;
    using TFailureEvent = std::function<void(long errorCode, const std::string& message)>;

    virtual ~TCommDeviceBase();

    // How a device waits for the event of its socket or its port; true when it was signalled. The plain wait suits a
    // thread of the driver's own. On the host's thread give it one that handles the thread's messages meanwhile, so
    // that the host's windows keep answering through a long wait for the other end.
    using TEventWait = bool (*)(HANDLE event, DWORD milliseconds);
    static bool WaitPlainly(HANDLE event, DWORD milliseconds);
    TEventWait EventWait = WaitPlainly;

    // `count` bytes wait to be read; -1 when the device could not tell.
    std::function<void(int count)> OnDataReceived;
    std::function<void(int, int, int)> OnDeviceEvent;
    std::string ParamString;

    int PortNumber() const { return portNumber_; }
    void SetPortNumber(int number);

    // Indexes into the tables of CUSerialParams.h.
    int BaudIndex() const { return baudIndex_; }
    int ParityIndex() const { return parityIndex_; }
    int StopBitsIndex() const { return stopBitsIndex_; }
    int DataBitsIndex() const { return dataBitsIndex_; }
    void SetBaudIndex(int index) { Change(baudIndex_, index, TChange::Line); }
    void SetParityIndex(int index) { Change(parityIndex_, index, TChange::Line); }
    void SetStopBitsIndex(int index) { Change(stopBitsIndex_, index, TChange::Line); }
    void SetDataBitsIndex(int index) { Change(dataBitsIndex_, index, TChange::Line); }

    // In milliseconds.
    int ReadTimeout() const { return readTimeout_; }
    int ReadIntervalTimeout() const { return readIntervalTimeout_; }
    int WriteTimeout() const { return writeTimeout_; }
    void SetReadTimeout(int time) { Change(readTimeout_, time, TChange::Timeouts); }
    void SetReadIntervalTimeout(int time) { Change(readIntervalTimeout_, time, TChange::Timeouts); }
    void SetWriteTimeout(int time) { Change(writeTimeout_, time, TChange::Timeouts); }

    int InBufferSize() const { return inBufferSize_; }
    int OutBufferSize() const { return outBufferSize_; }
    void SetInBufferSize(int size) { Change(inBufferSize_, size, TChange::Buffers); }
    void SetOutBufferSize(int size) { Change(outBufferSize_, size, TChange::Buffers); }

    int AuxParam() const { return auxParam_; }
    int NetPort() const { return netPort_; }
    void SetAuxParam(int value) { Change(auxParam_, value, TChange::Extra); }
    void SetNetPort(int port) { Change(netPort_, port, TChange::Extra); }

    virtual TCommDeviceKind GetDeviceKind() const = 0;
    virtual std::string GetDeviceName() const;
    virtual std::string GetParamText() const { return {}; }
    virtual COMMPROP GetProperties() const { return {}; }
    virtual int GetStatus() const { return 0; }

    virtual bool IsOpen() const = 0;
    virtual bool IsAsync() const { return false; }
    virtual void Open(bool /*async*/) {}
    // Does nothing to a closed device, and never throws.
    virtual void Close() = 0;
    // Opens in the mode of the previous Open.
    void SetDeviceEnabled(bool enabled);

    virtual void PurgeInOut();
    virtual void PurgeIn() {}
    virtual void PurgeOut() {}
    virtual void FlushInput() { PurgeIn(); }

    // May return fewer than `count` bytes.
    virtual std::string Read(int count);
    // One Read, which must bring all the bytes.
    std::string ReadExact(int count);
    // Reads on for as long as bytes keep coming, until it has them all.
    std::string ReadStr(int count);
    // Returns the number of bytes written.
    virtual int Write(std::string_view data);
    void WriteExact(std::string_view data);
    // Both give nothing on a time-out.
    virtual std::optional<std::string> ReadAsync(int count);
    virtual std::optional<int> WriteAsync(std::string_view data);

    // Whether there is something to read; waits no longer than about `milliseconds`.
    virtual bool WaitForEvent(int milliseconds);

    // Polls WaitForEvent and calls back in the wait thread, under the device lock. While it runs, take that lock around
    // every call of the device. A callback may stop the thread, but not start another or destroy the device.
    void StartWaitThread(TNotifyEvent onEvent, TFailureEvent onFailure);
    void StopWaitThread();
    // Re-entrant. The signal cuts the wait thread's current wait short.
    void Lock(bool withSignal);
    void Unlock();
    void Signal() { signal_.SetEvent(); }
    TWaitResult WaitSignal(int milliseconds);

protected:
    enum class TChange { Timeouts, Buffers, Line, Extra, PortNumber };

    TCommDeviceBase();

    // The first step of a device's constructor and the whole of its destructor: both need its virtual functions.
    void LogCreation() const;
    void Destroy();

    virtual void BeforeChange(TChange) {}
    virtual void AfterChange(TChange) {}
    // Reports a read or write that fell short.
    [[noreturn]] virtual void RaiseNoLink() const;

    void DoDataReceived(int count) const;
    void DoDeviceEvent(int a, int b, int c) const;
    bool LockedWithSignal() const { return lockedWithSignal_; }

private:
    friend TCommNewEventThread;

    void Change(int& setting, int value, TChange kind);

    int portNumber_ = 0;
    int baudIndex_ = 0;
    int parityIndex_ = 0;
    int stopBitsIndex_ = 0;
    int dataBitsIndex_ = 0;
    int readTimeout_ = 0;
    int readIntervalTimeout_ = 0;
    int writeTimeout_ = 0;
    int inBufferSize_ = 0;
    int outBufferSize_ = 0;
    int auxParam_ = 0;
    int netPort_ = 0;

    // A mutex, so that the wait thread can wait for it and for its stop request at once.
    TKernelHandle lock_;
    TIpcSimpleEvent signal_;
    bool lockedWithSignal_ = false;
    std::unique_ptr<TCommNewEventThread> waitThread_;
};
