#include "ActiveX/pinpad/untPINPadVeryFone1000.h"

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untExchFile.h"
#include "ActiveX/pinpad/untPINPadFrames.h"
#include "ActiveX/pinpad/untPINPadWire.h"
#include "common/CUErrors.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/ui/Application.h"

namespace {

constexpr DWORD kQueueSize = 1024;
constexpr int kAttempts = 3;
constexpr DWORD kIntervalMs = 500;
constexpr DWORD kAcknowledgementMs = 1000;
constexpr DWORD kPollMs = 500;

constexpr int kKeyWidth = 16;
constexpr int kLongKeyWidth = 120;
constexpr size_t kMACBlockSize = 8;
constexpr size_t kLongestMACData = 224;
constexpr size_t kShortestCardData = 3;

constexpr size_t kPINAnswerSize = 24;
constexpr TRecordField kPINBlock{9, 16};
constexpr size_t kMACAnswerSize = 20;
constexpr TRecordField kMACStatus{4, 1};
constexpr TRecordField kMAC{5, 16};

constexpr char kTextUnexpected[] = "Получен неожиданный ответ!";
constexpr char kTextBadLength[] = "Неверная длина ответа!";
constexpr char kTextNoMAC[] = "МАС подпись не получена";
constexpr char kTextBadCard[] = "Карта прочитана с ошибками";

std::string PINRequest(std::string_view cardNumber, std::string_view workKey,
                       const std::array<std::string, 3>& messages) {
    const std::string key = ZeroPadLeft(workKey, workKey.size() > kKeyWidth ? kLongKeyWidth : kKeyWidth);
    // The PIN has at least 04 and at most 04 digits, and an empty one is not taken.
    return "Z62." + std::string(cardNumber) + kFS + key + "0404N" + messages[0] + kFS + messages[1] + kFS + messages[2];
}

std::string MACRequest(std::string_view data, std::string_view workKey, std::string_view keyIndexText) {
    if (data.size() > kLongestMACData) throw std::runtime_error(kTextNoMAC);
    const size_t blocks = (data.size() + kMACBlockSize - 1) / kMACBlockSize;
    return "Z66400" + std::string(keyIndexText.substr(0, 1)) + kFS + PadRight(std::string(workKey), '0', kKeyWidth) +
           kFS + kFS + PadRight(std::string(data), '\0', blocks * kMACBlockSize);
}

EErrorDrv NoLinkToPad(const std::exception& failure) {
    return EErrorDrv(kResultNoPINPad, {.Extra = InParentheses(ReplaceCharsInSetCopy(failure.what(), "\r\n", ' '))});
}

}  // namespace

void TPINPadVeryFone1000::Open(int portNumber, int speed, int masterKey, std::string_view idleMessage) try {
    Close();
    port_.Reset(CreateFileA(Format("\\\\.\\COM%d", portNumber).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (!port_) throw std::runtime_error(kTextPortUnavailable);
    ConfigurePort(speed);
    SelectMasterKey(masterKey);
    SendDataFrame("Z8" + std::string(idleMessage));
} catch (const std::exception& failure) {
    Close();
    throw NoLinkToPad(failure);
}

std::string TPINPadVeryFone1000::GetPINBlock(std::string_view cardNumber, std::string_view workKey,
                                             const std::array<std::string, 3>& messages, int timeoutSeconds) try {
    BeginOperation();
    SendDataFrame(PINRequest(cardNumber, workKey, messages));
    const std::string answer = ReceiveFrame(timeoutSeconds, kTextBadLength);
    if (answer.size() != kPINAnswerSize) throw std::runtime_error(kTextBadLength);
    return kPINBlock.ReadRaw(answer);
} catch (const EErrorDrv&) {
    throw;
} catch (const std::exception& failure) {
    RaiseEntryFailure(failure);
}

std::string TPINPadVeryFone1000::GetMAC(std::string_view data, std::string_view workKey, std::string_view keyIndexText,
                                        int timeoutSeconds) try {
    BeginOperation();
    SendDataFrame(MACRequest(data, workKey, keyIndexText));
    const std::string answer = ReceiveFrame(timeoutSeconds, kTextNoMAC);
    if (answer.size() != kMACAnswerSize || kMACStatus.ReadRaw(answer) != "0") throw std::runtime_error(kTextNoMAC);
    return kMAC.ReadRaw(answer);
} catch (const std::exception& failure) {
    RaiseEntryFailure(failure);
}

std::string TPINPadVeryFone1000::ReadCard() try {
    BeginOperation();
    if (WaitForByte(TReadFailure::Repeat) != kSI) throw std::runtime_error(kTextUnexpected);
    const auto chain = ReadFrameData(kSO, kTextBadCard);
    if (!chain || chain->size() < kShortestCardData) throw std::runtime_error(kTextBadCard);
    return JoinCardBlocks(*chain, kTextBadCard);
} catch (const std::exception& failure) {
    throw cancel_ ? EErrorDrv(kResultInterrupted) : NoLinkToPad(failure);
}

void TPINPadVeryFone1000::SelectMasterKey(int index) {
    // An index of more than one digit throws: under some other key the customer's right PIN would count as wrong.
    TExchFile request;
    request.WriteBuf("08");
    request.WriteInt(index, 1, '0');
    SendControlFrame(request.Done());
}

void TPINPadVeryFone1000::BeginOperation() {
    Purge();
    cancel_ = false;
}

void TPINPadVeryFone1000::AbortEntry() {
    try {
        SendDataFrame("72");
    } catch (const std::exception&) {
        // Unchecked: the operation is cancelled whatever the pad makes of it.
        DWORD written = 0;
        WriteFile(port_.Get(), &kEOT, 1, &written, nullptr);
    }
}

void TPINPadVeryFone1000::RaiseEntryFailure(const std::exception& failure) {
    if (!cancel_) throw NoLinkToPad(failure);
    AbortEntry();
    throw EErrorDrv(kResultInterrupted);
}

void TPINPadVeryFone1000::SendControlFrame(std::string_view data) {
    SendFrame(kSI, data, kSO);
}

void TPINPadVeryFone1000::SendDataFrame(std::string_view data) {
    SendFrame(kSTX, data, kETX);
}

void TPINPadVeryFone1000::SendFrame(char opening, std::string_view data, char closing) {
    SetReadTimeouts(kIntervalMs, kAcknowledgementMs);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        WritePort(opening + std::string(data) + closing + PadLRC(data, closing));
        if (ReadPort() == kACK) return;
    }
    GiveUp();
}

std::string TPINPadVeryFone1000::ReceiveFrame(int timeoutSeconds, const char* overlongText) {
    const bool unlimited = timeoutSeconds == kNoTimeout;
    SetReadTimeouts(kIntervalMs, unlimited ? kPollMs : timeoutSeconds * 1000);
    for (int attempt = 1;; ++attempt) {
        const char first = unlimited ? WaitForByte(TReadFailure::Raise) : ReadPort();
        if (first == kEOT) throw EErrorDrv(kResultPINNotEntered);
        if (first != kSTX) throw std::runtime_error(kTextUnexpected);
        if (const auto data = ReadFrameData(kETX, overlongText)) {
            WritePort({&kACK, 1});
            return *data;
        }
        if (attempt == kAttempts) GiveUp();
        WritePort({&kNAK, 1});
    }
}

std::optional<std::string> TPINPadVeryFone1000::ReadFrameData(char closing, const char* overlongText) {
    return ReadPadFrameData([this] { return ReadPort(); }, closing, overlongText);
}

void TPINPadVeryFone1000::GiveUp() {
    WritePort({&kEOT, 1});
    throw std::runtime_error("Получен отрицательный ответ");
}

// A read that expires here purges nothing: the frame may begin just then.
char TPINPadVeryFone1000::WaitForByte(TReadFailure onFailure) {
    for (;;) {
        ProcessMessages();
        if (cancel_) throw EAbort();
        try {
            if (const auto byte = TryReadPort()) return *byte;
        } catch (const EOSError&) {
            if (onFailure == TReadFailure::Raise) throw;
            // A port that is gone fails at once.
            Sleep(kPollMs);
        }
    }
}

void TPINPadVeryFone1000::ConfigurePort(int speed) {
    DCB line{.DCBlength = sizeof line};
    if (!SetupComm(port_.Get(), kQueueSize, kQueueSize) || !GetCommState(port_.Get(), &line)) RaiseLastError();
    // Every flag left out is off: flow control, DTR and RTS.
    line = {
        .DCBlength = sizeof line,
        .BaudRate = static_cast<DWORD>(speed),
        .fBinary = true,
        .fParity = true,
        .ByteSize = 7,
        .Parity = EVENPARITY,
        .StopBits = ONESTOPBIT,
        .XonChar = line.XonChar,
        .XoffChar = line.XoffChar,
    };
    if (!SetCommState(port_.Get(), &line)) RaiseLastError();
}

void TPINPadVeryFone1000::SetReadTimeouts(DWORD intervalMs, DWORD totalMs) {
    COMMTIMEOUTS timeouts{.ReadIntervalTimeout = intervalMs, .ReadTotalTimeoutConstant = totalMs};
    if (!SetCommTimeouts(port_.Get(), &timeouts)) RaiseLastError();
}

void TPINPadVeryFone1000::Purge() {
    PurgeComm(port_.Get(), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void TPINPadVeryFone1000::WritePort(std::string_view bytes) {
    DWORD written = 0;
    if (!WriteFile(port_.Get(), bytes.data(), bytes.size(), &written, nullptr)) RaisePortError();
    if (written == bytes.size()) return;
    Purge();
    throw std::runtime_error("Нет связи!");
}

std::optional<char> TPINPadVeryFone1000::TryReadPort() {
    char byte = 0;
    DWORD count = 0;
    if (!ReadFile(port_.Get(), &byte, 1, &count, nullptr)) RaisePortError();
    return count == 1 ? std::optional(byte) : std::nullopt;
}

char TPINPadVeryFone1000::ReadPort() {
    if (const auto byte = TryReadPort()) return *byte;
    Purge();
    throw EErrorDrv(kResultUnknownError, {.Description = kTextNoLink});
}

void TPINPadVeryFone1000::RaisePortError() {
    const DWORD error = GetLastError();
    Purge();
    RaiseOSError({}, error);
}
