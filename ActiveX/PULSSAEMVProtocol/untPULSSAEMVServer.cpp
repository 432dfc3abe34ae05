/*
 * Carries out one card authorization over TCP on the calling thread. Authorize starts the PIN pad
 * bridge when it is wanted, connects, sends the request until it is acknowledged, then waits for
 * the answer and parses it; a scope guard runs Finish on the way out, whether the exchange
 * succeeded or threw. The waits are loops of short polls, and the bridge's notices are taken
 * inside those loops and before each write. SetSettings has to come before Authorize, and the
 * settings object has to outlive the exchange, because only its address is kept.
 */
#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVServer.h"

#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVFrame.h"
#include "ActiveX/base/untErrors.h"
#include "common/KmxHex.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/Application.h"

namespace {

constexpr char kACK = 0x06;
constexpr char kNAK = 0x15;
constexpr char kEOT = 0x04;
constexpr int kPollMs = 100;
// Ten polls make a second, so a PacketTimeOut of 45 gives the progress bar 450 steps.
constexpr int kPollsPerSecond = 1000 / kPollMs;
constexpr int kSocketTimeoutMs = 1000;
constexpr int kEndPauseMs = 250;
constexpr int kDefaultSendBuffer = 8192;

void Log(std::string_view text) {
    LogWriteMode("Сервер Pulsar EMV: " + std::string(text));
}

// A wait of T is at most 10 T + 1 polls.
int Polls(int milliseconds) {
    // The extra poll makes a wait of 0 look at the socket once; 4000 ms gives 41 polls.
    return milliseconds / kPollMs + 1;
}

[[noreturn]] void RaiseLinkError() {
    throw EErrorDrv(kResultServerLinkError);
}

// Lets a bool function end in one return statement: it throws if failures are to be raised and
// otherwise supplies the false.
bool Failed(bool raise) {
    if (raise) RaiseLinkError();
    return false;
}

}  // namespace

TPulsServer::TPulsServer() {
    Log("Создание объекта");
    socket_.SetReadTimeout(kSocketTimeoutMs);
    // Write replaces this value before each send with the time-out its caller gives.
    socket_.SetWriteTimeout(kSocketTimeoutMs);
    // The polls handle the host's messages as well as the bridge's notices.
    socket_.EventWait = WaitHandlingMessages;
    // One authorization is one connection: after the server has cut it, only the closing EOT would go out on another.
    socket_.ConnectsAnew = false;
    Log("Объект успешно создан");
}

TPulsServer::~TPulsServer() {
    Log("Разрушение объекта");
    if (socket_.IsOpen()) {
        socket_.Close();
        Log("Сокет успешно закрыт");
    }
    bridge_.reset();
    Log("Сервер ПИН-пада успешно разрушен");
    Log("Поток сокета успешно разрушен");
    Log("Сокет успешно разрушен. Объект разрушен.");
}

TPulsarAnswer TPulsServer::Authorize(const TPulsarEmvRequest& request) {
    const TPULSSAEMVProperties& settings = *settings_;
    Log("Запуск авторизации");
    progress_ = std::make_unique<TKmxProgressForm>(0, settings.PacketTimeOut * kPollsPerSecond);
    progress_->SetMessage("Производится авторизация. Подождите...");
    progress_->Show();
    // Set before the bridge and the connection exist, so a failure in either still closes
    // everything. Finish therefore has to cope with a socket that never opened and a bridge that
    // was never made.
    const ScopeExit finish([this] { Finish(); });

    if (settings.UsePinPad) {
        // Made on the calling thread, whose polls are to take its notices.
        bridge_.emplace();
        // The bridge listens before the request goes out, because the server may call back on
        // TerminalPort while it works on the authorization.
        bridge_->Start(settings.PINPadParams, settings.TerminalPort, settings.ServerIP);
    }
    Connect();

    Log("Формирование запроса");
    const std::string message = BuildPulsarEmvRequest(request);
    Log("Сформирован запрос: " + BytesToHexDump(message));
    SendRequest(message);
    const std::string answer = ReceiveAnswer();
    Log("Выставляем свойства...");
    try {
        // ReceiveAnswer has already acknowledged this message, so one that does not parse ends as
        // a link error with the parser's text in brackets; the server is not asked to repeat it.
        return ReadPulsarAnswer(answer);
    } catch (const std::runtime_error& failure) {
        throw EErrorDrv(kResultServerLinkError, {.Extra = InParentheses(failure.what())});
    }
}

// Opening the socket is not enough: the link counts as made when a first byte arrives. The waits
// repeat on the same connection, so ENQCount 5 with an invitation time of 4 s allows about 20 s in
// all.
void TPulsServer::Connect() {
    const TPULSSAEMVProperties& settings = *settings_;
    Log("Соединение с сервером");
    if (socket_.IsOpen()) {
        Log("Закрываем открытый сокет");
        socket_.Close();
    }
    try {
        socket_.Host = settings.ServerIP;
        socket_.SetNetPort(settings.KKMPort);
        Log("Открываем соединение");
        socket_.Open(false);
        for (int poll = 0; poll < settings.ENQCount; ++poll) {
            Log("Ждем подтверждения...");
            // Taken before anything is sent, so that SetSendBuffer has the connection's own size
            // to fall back on.
            RememberSendBuffer();
            // Whatever the server sends first is its invitation.
            if (ReadByte(settings.InvitationMs(), false)) {
                Log("Соединеие успешно установлено");
                return;
            }
        }
    } catch (const std::exception&) {
    }
    // Reached both by an exception above and by running out of waits, so the caller sees one error
    // for either.
    Log("Исключение! Закрываем сокет.");
    socket_.Close();
    throw EErrorDrv(kResultServerLinkError, {.Extra = " (Не удалось установить соединение)"});
}

void TPulsServer::Disconnect() {
    socket_.Close();
    Log("Закрываем сокет.");
}

// The order matters: EOT needs the open connection, the bridge stays up until the connection is
// closed, and the progress window goes last. It runs from a scope guard, possibly while another
// exception is passing, so a failed EOT is swallowed.
void TPulsServer::Finish() {
    try {
        SendByte(kEOT, 1, false);
    } catch (const std::exception&) {
    }
    Log("Ждем 250 мс...");
    // Sleep takes no messages, so notices for the bridge stay queued during this pause.
    Sleep(kEndPauseMs);
    Log("Рвем соединение");
    Disconnect();
    if (bridge_) {
        Log("Останавливаем сервер ПИН-пада");
        bridge_->Stop();
        bridge_.reset();
    }
    Log("Закрываем и разрушаем полосу прогресса");
    progress_.reset();
}

// Each attempt sends the whole message and reads one byte. Any byte but ACK leads to the next
// attempt, while silence or a lost connection throws from ReadByte at once. With NAKCount 3 the
// request goes out at most three times.
void TPulsServer::SendRequest(const std::string& message) {
    const TPULSSAEMVProperties& settings = *settings_;
    if (settings.NAKCount <= 0) return;
    for (int attempt = 0; attempt < settings.NAKCount; ++attempt) {
        Log("Посылка запроса...");
        SendData(message, settings.ASKTimeOut, true);
        Log("Получение подтверждения...");
        // With raise set, ReadByte returns a byte or throws, so the optional can be dereferenced
        // unchecked.
        if (*ReadByte(settings.ASKTimeOut * 1000, true) == kACK) {
            Log("Получено подтверждение (ACK)");
            return;
        }
    }
    Log("Не получено подтверждение!");
    RaiseLinkError();
}

std::string TPulsServer::ReceiveAnswer() {
    const TPULSSAEMVProperties& settings = *settings_;
    // The count of NAKs runs over the whole call and is not reset by a wait message, whereas the
    // time-out starts afresh on each turn.
    for (int naks = 0;;) {
        progress_->SetPosition(0);
        progress_->Show();
        Log("Чтение ответа");
        std::string message;
        switch (ReceiveMessage(message, settings.PacketTimeOut)) {
            case TReceived::Good:
                Log("Получено подтверждение. Посылка подтверждения...");
                // The server is still at work, and the wait begins anew: without the ACK its answer would not come.
                if (message == kPulsarWaitMessage) {
                    SendByte(kACK, settings.ASKTimeOut, true);
                    continue;
                }
                // The server has given its verdict, and an ACK that cannot reach it does not undo that.
                if (!SendByte(kACK, settings.ASKTimeOut, false)) {
                    Log("Подтверждение (ACK) не отправлено, ответ сервера в силе");
                }
                return message;
            // With NAKCount 3, three damaged messages are answered by NAK and the fourth leaves
            // the switch for the error below.
            case TReceived::BadCrc:
                // A server that keeps damaging its answer is not asked without end.
                if (naks++ == settings.NAKCount) break;
                Log("Ошибка CRC. Запрашиваем повтор (NAK)...");
                SendByte(kNAK, settings.ASKTimeOut, true);
                continue;
            case TReceived::Nothing: break;
        }
        Log("Ошибка!");
        RaiseLinkError();
    }
}

TPulsServer::TReceived TPulsServer::ReceiveMessage(std::string& message, int seconds) {
    Log("Получение данных");
    TPulsarFrameReader frame;
    // The limit is on polls, not on clock time: 45 s gives 451 turns, and a turn that brought data
    // counts like an idle one.
    for (int poll = 0; poll < Polls(seconds * 1000); ++poll) {
        DispatchNotice();
        if (!socket_.IsOpen()) {
            Log("Ошибка! Нет соединения (5)");
            return TReceived::Nothing;
        }
        progress_->Step();
        try {
            if (!socket_.WaitForData(kPollMs)) continue;
            Log("Чтение очередной порции данных");
            // Noted before Take so that the length is logged once, on the turn that completes it.
            const bool lengthKnown = frame.LengthKnown();
            frame.Take(socket_.ReadSome(static_cast<int>(frame.Missing())));
            if (!lengthKnown && frame.LengthKnown()) {
                Log(Format("Определена длина пакета:%u", frame.Message().size() + frame.Missing()));
            }
        } catch (const std::exception&) {
            Log("Ошибка! Нет соединения (5)");
            return TReceived::Nothing;
        }
        // A frame may arrive in pieces; the CRC is checked only when no byte is missing.
        if (frame.Missing() > 0) continue;

        Log("Получены все данные. Проверяем CRC");
        message = frame.Message();
        try {
            CheckPulsarCrc(message);
        } catch (const std::runtime_error&) {
            Log("Ошибка CRC!");
            return TReceived::BadCrc;
        }
        Log("Данные получены успешно");
        return TReceived::Good;
    }
    Log("Ошибка! Неверный формат пакета.");
    return TReceived::Nothing;
}

// A socket that is closed on entry throws even when raise is false. The flag governs only a
// time-out or a connection lost during the wait.
std::optional<char> TPulsServer::ReadByte(int milliseconds, bool raise) {
    Log("Чтение байта");
    if (!socket_.IsOpen()) {
        Log("Ошибка! Нет соединения (3)");
        RaiseLinkError();
    }
    bool lost = false;
    for (int poll = 0; poll < Polls(milliseconds) && !lost; ++poll) {
        DispatchNotice();
        try {
            lost = !socket_.IsOpen();
            // After a loss the continue goes back to the loop condition, which then ends the loop.
            if (lost || !socket_.WaitForData(kPollMs)) continue;
            Log("Запрос данных");
            const std::string byte = socket_.Read(1);
            Log("Получен байт данных");
            // An empty read makes at() throw, and the handler below counts that as a lost
            // connection.
            return byte.at(0);
        } catch (const std::exception&) {
            lost = true;
        }
    }
    if (lost) Log("Ошибка! Нет соединения (4)");
    Failed(raise);
    return std::nullopt;
}

bool TPulsServer::SendByte(char byte, int seconds, bool raise) {
    // With a Winsock send buffer of 0 the byte is not parked in a local buffer, so the send does
    // not finish merely by copying it there.
    SetSendBuffer(0);
    return Write(std::string(1, byte), seconds, raise, "Ошибка! Нет соединения (1)",
                 "Передача байта " + BytesToHexDump(std::string(1, byte)), "Передача байта прошла успешно");
}

bool TPulsServer::SendData(std::string_view data, int seconds, bool raise) {
    Log("Посылка данных: " + BytesToHexDump(data));
    // One byte less than the message, 299 for 300 bytes, so the message cannot lie in the buffer
    // whole.
    SetSendBuffer(static_cast<int>(data.size()) - 1);
    return Write(data, seconds, raise, "Ошибка! Нет соединения (2)", "Передача очередной порции данных",
                 "Посылка данных успешно завершена");
}

// The common path of SendByte and SendData, which differ in buffer size and log texts. A closed
// socket and a failed write give the same result; the socket is not closed here but left to
// Finish.
bool TPulsServer::Write(std::string_view data, int seconds, bool raise, std::string_view lost, std::string_view attempt,
                        std::string_view done) {
    DispatchNotice();
    if (!socket_.IsOpen()) {
        Log(lost);
        return Failed(raise);
    }
    Log(attempt);
    try {
        // A blocking send either writes it all within its time or fails.
        socket_.SetWriteTimeout(seconds * 1000);
        socket_.WriteExact(data);
    } catch (const std::exception&) {
        Log(lost);
        return Failed(raise);
    }
    Log(done);
    return true;
}

void TPulsServer::RememberSendBuffer() {
    if (const std::optional<int> size = socket_.SendBufferSize()) {
        originalSendBuffer_ = *size;
        Log(Format("Исходный размер буфера: %d", *size));
        return;
    }
    Log("Не удалось определить размер буфера: " + SocketErrorText(WSAGetLastError()));
    originalSendBuffer_ = kDefaultSendBuffer;
}

// A refused size does not stop the exchange: the remembered size is tried next, and if that fails
// too, the send goes ahead with whatever the socket has.
void TPulsServer::SetSendBuffer(int size) {
    if (!socket_.IsOpen()) return;
    Log(Format("Устанавливаем размер выходного буфера сокета: %d", size));
    if (socket_.SetSendBufferSize(size)) return;
    Log("Ошибка установки размера буфера: " + SocketErrorText(WSAGetLastError()) + " Устанавливаем исходное значение");
    if (!socket_.SetSendBufferSize(originalSendBuffer_)) {
        Log("Ошибка установки исходного размера буфера: " + SocketErrorText(WSAGetLastError()));
    }
}

void TPulsServer::DispatchNotice() const {
    // Taking a message also runs the serial port's events, which come as sent messages.
    MSG message;
    // The null window and the one-message range take at most one bridge notice of this thread per
    // call and leave other posted messages queued.
    if (PeekMessageA(&message, nullptr, kBridgeNotice, kBridgeNotice, PM_REMOVE)) DispatchMessageA(&message);
}
