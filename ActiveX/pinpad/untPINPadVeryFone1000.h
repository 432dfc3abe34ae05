// The serial driver of a VeriFone PINpad 1000 or 1000SE: PIN entry, MAC and the pad's card reader.
// What passes here is card numbers, keys and PIN blocks, so none of it is logged or put into an error's text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/rtl/Handles.h"

// Every operation fails with EErrorDrv: kResultInterrupted after SetCancel, else kResultNoPINPad with the reason.
class TPINPadVeryFone1000 {
public:
    // A wait without limit dispatches window messages, and so it is the only one that SetCancel can end.
    static constexpr int kNoTimeout = 0;

    // Selects the master key, 0 to 9, and shows the idle message.
    void Open(int portNumber, int speed, int masterKey, std::string_view idleMessage);
    void Close() { port_.Reset(); }

    // Two messages are shown during the entry and the third after it. Also fails with kResultPINNotEntered when the
    // customer gives up, and with kResultUnknownError when the pad falls silent.
    std::string GetPINBlock(std::string_view cardNumber, std::string_view workKey,
                            const std::array<std::string, 3>& messages, int timeoutSeconds);
    std::string GetMAC(std::string_view data, std::string_view workKey, std::string_view keyIndexText,
                       int timeoutSeconds);
    // Waits without limit for a swipe.
    std::string ReadCard();

    void SetCancel() { cancel_ = true; }

private:
    void SelectMasterKey(int index);
    void BeginOperation();
    void AbortEntry();
    [[noreturn]] void RaiseEntryFailure(const std::exception& failure);

    void SendControlFrame(std::string_view data);
    void SendDataFrame(std::string_view data);
    void SendFrame(char opening, std::string_view data, char closing);
    // The frame's data. One that is longer than any that a pad sends fails with `overlongText`.
    std::string ReceiveFrame(int timeoutSeconds, const char* overlongText);
    // The same for the rest of a frame that has begun; nothing when its LRC is wrong.
    std::optional<std::string> ReadFrameData(char closing, const char* overlongText);
    [[noreturn]] void GiveUp();

    enum class TReadFailure { Raise, Repeat };
    char WaitForByte(TReadFailure onFailure);

    void ConfigurePort(int speed);
    void SetReadTimeouts(DWORD intervalMs, DWORD totalMs);
    void Purge();
    void WritePort(std::string_view bytes);
    // Nothing when the time-out passes.
    std::optional<char> TryReadPort();
    char ReadPort();
    [[noreturn]] void RaisePortError();

    // Not a TCommDeviceCOM, whose speeds lack the pad's 28800.
    TFileHandle port_;
    bool cancel_ = false;
};
