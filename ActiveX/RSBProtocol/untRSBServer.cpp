#include "ActiveX/RSBProtocol/untRSBServer.h"

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxHex.h"
#include "common/KmxLog.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/Application.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr int kAcknowledgementMs = 10000;
constexpr int kDefaultSendBuffer = 8192;
constexpr int kAttempts = 3;
constexpr std::int32_t kCloseShiftKopecks = 10000;

[[noreturn]] void Fail(const char* description) {
    throw EErrorDrv(kResultNoLink, {.Description = description});
}

[[noreturn]] void NoLink() {
    throw EErrorDrv(kResultNoLink);
}

[[noreturn]] void BadLength() {
    throw EErrorDrv(kResultBadDeviceData, {.Extra = " (Некорректная длина пакета)"});
}

// The packet's length from its two bytes after STX; a length that the answer cannot have fails.
size_t AnswerLength(std::string_view lengthBytes) {
    const size_t length = static_cast<std::uint8_t>(lengthBytes[0]) << 8 | static_cast<std::uint8_t>(lengthBytes[1]);
    if (length + 2 > kRSBLongestAnswer || length < kRSBShortestAnswer) BadLength();
    return length;
}

// Repeats `read` for a whole answer: the first byte, which must be STX, the length and the rest. False when the
// check byte is wrong, and the terminal is to be asked again.
template <class ReadByte>
std::optional<std::string> ReadPacket(ReadByte readByte, const char* notSTX) {
    const auto next = [&] {
        const std::optional<char> byte = readByte();
        if (!byte) Fail("Ответ не получен");
        return *byte;
    };
    if (next() != kRSBSTX) Fail(notSTX);
    std::string packet(1, kRSBSTX);
    packet += next();
    packet += next();
    const size_t length = AnswerLength(packet.substr(1));
    while (packet.size() < length + 1) packet += next();
    LogWriteMode(Format("RSB: Получено байт: %u", length));
    if (RSBCheckByte(packet.substr(0, length)) != packet.back()) return std::nullopt;
    return packet;
}

// The request's first write, the terminal's answers to it, and the one repeat after a first NAK.
template <class Write, class ReadByte>
void SendAcknowledged(Write write, ReadByte readByte, void (*none)()) {
    write();
    const auto next = [&] {
        const std::optional<char> byte = readByte();
        if (!byte) none();
        return *byte;
    };
    const char first = next();
    if (first == kRSBACK) return;
    if (first == kRSBNAK) write();
    for (int more = 0; more < kAttempts; ++more) {
        const char byte = next();
        if (byte == kRSBACK) return;
        if (byte != kRSBNAK) break;
    }
    Fail("Получен отрицательный ответ");
}

}  // namespace

std::string TRSBServer::Request(std::uint8_t operation, std::int32_t kopecks) const {
    return BuildRSBRequest({.Operation = operation,
                            .MsgNumber = settings_.MsgNumberECR,
                            .MerchNumber = settings_.MerchNumber,
                            .TerminalID = settings_.TerminalID,
                            .Kopecks = kopecks});
}

TRSBAnswer TRSBServer::Authorize(int timeoutSeconds, std::uint8_t operation, double sum) {
    const std::string request = Request(operation, ToKopecksIn<std::int32_t>(sum));
    const auto window = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    window->SetMessage("Производится авторизация. Подождите...");
    const ScopeExit close([this] { Close(); });
    const std::string packet = FailingByDefaultWith(kResultNoLink, [&] {
        Open();
        LogWriteMode("Посылка запроса...");
        Send(request);
        LogWriteMode("Чтение ответа...");
        return Receive(timeoutSeconds);
    });
    const TRSBAnswer answer = ParseRSBAnswer(packet);
    if (answer.Result < 1 || answer.Result > 8) LogWriteMode("Ответ сервера: " + BytesToHexDump(packet));
    return answer;
}

void TRSBServer::CloseShift() {
    const auto window = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    window->SetMessage("Производится закрытие смены. Подождите...");
    const ScopeExit close([this] { Close(); });
    FailingByDefaultWith(kResultNoLink, [&] {
        Open();
        Send(Request(static_cast<std::uint8_t>(TRSBOperation::CloseShift), kCloseShiftKopecks));
    });
}

void TRSBTCP::Open() {
    device_.Close();
    device_.Host = settings_.ServerIP;
    device_.SetNetPort(settings_.KKMPort);
    device_.SetReadTimeout(1000);
    device_.EventWait = WaitHandlingMessages;
    try {
        device_.Open(false);
    } catch (const std::exception&) {
        NoLink();
    }
}

void TRSBTCP::Close() {
    device_.Close();
}

void TRSBTCP::SetSendBufferSize(int size) {
    LogWriteMode(Format("RSB: Устанавливаем размер выходного буфера сокета: %d", size));
    if (device_.SetSendBufferSize(size)) return;
    LogWriteMode("RSB: Ошибка установки размера буфера: " + SysErrorMessage(WSAGetLastError()) +
                 " Устанавливаем исходное значение");
    if (!device_.SetSendBufferSize(kDefaultSendBuffer)) {
        LogWriteMode("RSB: Ошибка установки исходного размера буфера: " + SysErrorMessage(WSAGetLastError()));
    }
}

std::optional<char> TRSBTCP::ReadByte(int milliseconds) {
    try {
        if (!device_.WaitForData(milliseconds)) return std::nullopt;
        const std::string byte = device_.Read(1);
        if (byte.size() != 1) return std::nullopt;
        return byte[0];
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TRSBTCP::Send(const std::string& packet) {
    const auto write = [&] {
        SetSendBufferSize(static_cast<int>(packet.size()));
        int written = 0;
        try {
            written = device_.Write(packet);
        } catch (const std::exception&) {
        }
        if (written != static_cast<int>(packet.size())) Fail("Не удалось отправить запрос");
        LogWriteMode(Format("RSB: Отправлено байт: %u", packet.size()));
    };
    SendAcknowledged(
        write, [&] { return ReadByte(kAcknowledgementMs); }, [] { Fail("Ответ не получен"); });
}

bool TRSBTCP::WriteControl(char control) {
    try {
        return device_.Write(std::string(1, control)) == 1;
    } catch (const std::exception& failure) {
        LogWriteMode(Format("RSB: Не удалось отправить %s: %s", control == kRSBACK ? "ACK" : "NAK", failure.what()));
        return false;
    }
}

// The line's own failures come out as -1 alone, as the terminal's answer would tell no more.
std::string TRSBTCP::Receive(int timeoutSeconds) {
    for (int attempt = 1;; ++attempt) {
        bool ready = false;
        try {
            ready = device_.WaitForData(timeoutSeconds * 1000);
        } catch (const std::exception&) {
        }
        if (!ready) Fail("Получен отрицательный ответ");
        // The whole packet within the time, however the terminal cuts it.
        const DWORD deadline = GetTickCount() + timeoutSeconds * 1000;
        const auto readByte = [&] {
            const int left = static_cast<int>(deadline - GetTickCount());
            return left > 0 ? ReadByte(left) : std::nullopt;
        };
        if (const auto packet = ReadPacket(readByte, "Получен отрицательный ответ")) {
            SetSendBufferSize(0);
            // The terminal has given its verdict: an ACK that cannot go out does not undo it.
            WriteControl(kRSBACK);
            return *packet;
        }
        if (!WriteControl(kRSBNAK)) NoLink();
        if (attempt == kAttempts) Fail("Получен отрицательный ответ");
    }
}

void TRSBRS232::Open() {
    device_.Close();
    device_.SetPortNumber(settings_.RSBPortNumber);
    device_.SetBaudIndex(settings_.RSBPortSpeed);
    device_.SetParityIndex(settings_.RSBPortParity);
    device_.SetStopBitsIndex(settings_.RSBPortStopBits);
    device_.SetDataBitsIndex(settings_.RSBPortDataBits);
    // The terminal may take the whole response time-out over the card, and the host's windows must answer meanwhile.
    device_.EventWait = WaitHandlingMessages;
    device_.Open(false);
}

void TRSBRS232::Close() {
    device_.Close();
}

std::optional<char> TRSBRS232::ReadByte() {
    const std::string byte = device_.Read(1);
    if (byte.empty()) return std::nullopt;
    return byte[0];
}

void TRSBRS232::Send(const std::string& packet) {
    device_.SetReadTimeout(kAcknowledgementMs);
    device_.PurgeInOut();
    const auto write = [&] {
        device_.WriteExact(packet);
        LogWriteMode(Format("RSB: Отправлено байт: %u", packet.size()));
    };
    SendAcknowledged(
        write, [&] { return ReadByte(); }, NoLink);
}

std::string TRSBRS232::Receive(int timeoutSeconds) {
    device_.SetReadIntervalTimeout(1000);
    for (int attempt = 1;; ++attempt) {
        device_.SetReadTimeout(timeoutSeconds * 1000);
        bool first = true;
        const DWORD deadline = GetTickCount() + timeoutSeconds * 1000;
        const auto readByte = [&]() -> std::optional<char> {
            // No first byte at all is a line that is gone; a packet that stops short is no answer.
            if (!first) {
                const int left = static_cast<int>(deadline - GetTickCount());
                if (left <= 0) return std::nullopt;
                device_.SetReadTimeout(left);
            }
            const std::optional<char> byte = ReadByte();
            if (!byte && first) NoLink();
            first = false;
            return byte;
        };
        if (const auto packet = ReadPacket(readByte, "Ответ не получен")) {
            device_.WriteExact(std::string(1, kRSBACK));
            return *packet;
        }
        device_.WriteExact(std::string(1, kRSBNAK));
        if (attempt == kAttempts) Fail("Получен отрицательный ответ");
    }
}
