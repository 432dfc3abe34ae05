#include "ActiveX/TSProtocol/untTSServer.h"

#include "ActiveX/base/untErrors.h"
#include "common/KmxHex.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/Application.h"

namespace {

constexpr int kLengthSize = 2;
constexpr int kMaxBodyReads = 5;
constexpr int kMsPerSecond = 1000;

void Log(const std::string& text) {
    LogWriteMode("Сервер Transaction Systems: " + text);
}

std::string ConcealedDump(std::string_view body) {
    return BytesToHexDump(ConcealTSBody(body).value_or(""));
}

[[noreturn]] void RaiseTimeout() {
    throw EErrorDrv(kResultTimeout,
                    {.Description = "Истекло время ожидания ответа от АС", .Prompt = " ", .Extra = " "});
}

}  // namespace

TTSXchg::TTSXchg(const TTSProperties& settings) : settings_(settings) {
    Log("Создание объекта");
    device_.emplace();
    // The host's thread waits for the answer.
    device_->EventWait = WaitHandlingMessages;
    Log("Объект успешно создан");
}

TTSXchg::~TTSXchg() {
    Log("Разрушение объекта");
    device_.reset();
    Log("Сокет успешно разрушен. Объект разрушен.");
}

TTSReply TTSXchg::Authorize(const TTSRequest& request, int timeout) {
    Log("Запуск авторизации");
    const ScopeExit disconnect([this] { Disconnect(); });
    Connect();
    SendData(request.Body);
    const DWORD sentAt = GetTickCount();
    const TTSReply reply = ReceiveReply(request, timeout);
    if (!reply.Mismatch) return reply;

    Log("Полученные данные не совпали с оригинальными. Повторный запрос");
    const int spent = (GetTickCount() - sentAt) / kMsPerSecond;
    return ReceiveReply(request, std::max(timeout - spent, 0));
}

TTSReply TTSXchg::ServiceExchange(const TTSRequest& request, int timeout) {
    Log("Запуск сервисного меню");
    Log("Формирование запроса");
    const ScopeExit disconnect([this] { Disconnect(); });
    Connect();
    SendData(request.Body);
    return ReceiveReply(request, timeout);
}

void TTSXchg::Connect() try {
    Log("Соединение с сервером");
    device_->Host = settings_.ServerIP;
    device_->SetNetPort(settings_.ServerPort);
    device_->Open(false);
    Log("Соединеие успешно установлено");
} catch (const std::exception&) {
    Log("Исключение! Закрываем сокет.");
    throw EErrorDrv(kResultServerLinkError, {.Description = " (Не удалось установить соединение)"});
}

void TTSXchg::Disconnect() {
    Log("Закрываем сокет.");
    device_->Close();
}

void TTSXchg::SendData(const std::string& body) try {
    const std::string length = TSLengthBytes(body.size());
    Log("Посылка данных: " + BytesToHexDump(length) + ConcealedDump(body));
    device_->WriteExact(length + body);
    Log("Посылка данных успешно завершена");
} catch (const std::exception&) {
    Log("Ошибка посылки данных");
    throw EErrorDrv(kResultServerLinkError, {.Description = " (Ошибка при передаче запроса)"});
}

TTSReply TTSXchg::ReceiveReply(const TTSRequest& request, int timeout) {
    const std::string body = ReceiveData(timeout);
    Log("Обработка полученных данных...");
    return ParseTSReply(body, request, Now());
}

std::string TTSXchg::ReceiveData(int timeout) try {
    Log("Получение данных");
    Log(Format("Ожидание данных от сервера (%d сек.)", timeout));
    if (!device_->WaitForData(timeout * kMsPerSecond)) RaiseTimeout();

    Log("Чтение длины");
    const std::string length = device_->ReadExact(kLengthSize);
    Log("Чтение длины успешно завершено " + BytesToHexDump(length));
    return ReadBody(TSBytesValue(length));
} catch (const EDriverError&) {
    RaiseTimeout();
}

std::string TTSXchg::ReadBody(size_t length) {
    Log("Чтение данных");
    std::string body;
    for (int reads = 0; body.size() < length; ++reads) {
        if (reads == kMaxBodyReads) RaiseTimeout();
        const std::string piece = device_->Read(length - body.size());
        body += piece;
        // Only a whole body shows where its card data lies.
        Log(Format("Прочитано (%u): %s", piece.size(), body.size() == length ? ConcealedDump(body) : ""));
    }
    Log("Чтение данных успешно завершено");
    return body;
}
