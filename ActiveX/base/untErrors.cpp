#include "ActiveX/base/untErrors.h"

#include <algorithm>

#include "ActiveX/base/untErrorPrompts.h"
#include "common/CUErrors.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"

namespace {

struct TCommonError {
    int Code;
    std::string_view Description;
    std::string_view Prompt;
};

constexpr TCommonError DriverErrorTable[] = {
    {0, "Ошибок нет"},
    {-1, "Нет связи"},
    {-3, "Порт недоступен"},
    {-5, "Работа драйвера прервана пользователем"},
    {-6, "Недопустимое значение"},
    {-7, "Невозможно добавить устройство"},
    {-8, "Невозможно удалить устройство"},
    {-9, "Логическое устройство не найдено"},
    {-10, "Неверная последовательность команд"},
    {-11, "Устройство не включено"},
    {-12, "Не поддерживается в данной системе"},
    {-13, "Драйвер не смог загрузить необходимые модули"},
    {-14, "Порт занят приложением..."},
    {-15, "Некорректные данные от устройства"},
    {-16, "Не поддерживается в данном режиме устройства"},
    {-17, "Нет больше элементов отчёта"},
    {-199, "Неизвестная ошибка"},

    {-1000, "Неверное значение в свойстве <Protocol>"},
    {-1001, "Неверное значение в свойстве <PathDB>"},
    {-1002, "Неверное значение в свойстве <PathAC>"},
    {-1003, "Неверное значение в свойстве <CardExpDate>"},
    {-1004, "Неверное значение в свойстве <TerminalNumber>"},
    {-1005, "Неверное значение в свойстве <AuthorizationType>"},
    {-1006, "Неверное значение в свойстве <TransType>"},
    {-1007, "Некорректное значение второй дорожки карты"},
    {-1008, "Неверное значение в свойстве <SlipHideCardNumber>"},
    {-1009, "Неверное значение в свойстве <TransDate>"},
    {-1010, "Неверное значение в свойстве <TransTime>"},
    {-1011, "Значения свойств <PathDB> и <PathAC> должны быть различными"},
    {-1012, "Неверное значение в свойстве <ReferenceNumber>"},
    {-1013, "Неверное значение в свойстве <CardNumber>"},
    {-1014, "Неверное значение в свойстве <ResponseTimeout>"},
    {-1015, "Неверное значение в свойстве <TerminalID>"},
    {-1016, "Неверное значение в свойстве <CharLineLength>"},
    {-1017, "Неверное значение в свойстве <TextIndex>"},
    {-1018, "Неверное значение в свойстве <ReportType>"},
    {-1019, "Неверное значение в свойстве <Sum>"},
    {-1020, "Неверное значение в свойстве <OperationType>"},
    {-1021, "Неверное значение в свойстве <ECRSessionNumber>"},
    {-1022, "Неверное значение в свойстве <ECRReceiptNumber>"},
    {-1023, "Неверное значение в свойстве <ResponseCode>"},
    {-1027, "Неверное значение в свойстве <DataTracksFormat>"},
    {-1031, "Неверное значение в свойстве <Currency>"},
    {-1032, "Некорректные настройки платёжной системы"},
    {-1033, "Неверное значение в свойстве <Account>"},
    {-1034, "Неверное значение в свойстве <Barcode>"},
    {-1035, "Неверное значение в свойстве <CurrentDeviceName>"},
    {-1036, "Неверное значение в свойстве <IntTerminalNumber>"},
    {-1037, "Неверное значение в свойстве <BonusCard>"},
    {-1038, "Неверное значение в свойстве <ServicePayID>"},

    {-2000, "Файловая ошибка", "Обратитесь к администратору"},
    {-2001, "Ошибка работы с внешней библиотекой", "Обратитесь к администратору"},
    {-2002, "Каталог обмена с АС содержит файлы незавершенной предыдущей авторизации", "Обратитесь к администратору"},
    {-2003, "Таймаут ожидания ответа от АС истек", "Обратитесь к администратору"},
    {-2004, "Таймаут ожидания ответа от АС истек, но запрос был обработан", "Обратитесь к администратору"},
    {-2005, "Необходима подготовка к авторизации"},
    {-2006, "Нет доступного способа авторизации карты"},
    {-2007, "Ошибка связи с сервером", "Обратитесь к администратору"},
    {-2008, "Отсутствует связь с PIN-падом", "Обратитесь к администратору"},
    {-2009, "ПИН-код не введен", "Повторите операцию"},
    {-2010, "ПИН-код введен неверно", "Введите корректный ПИН"},

    {-10000, "Ошибка АС"},
    {-10001, "Необходим запрос в банк"},
    {-10003, "Неверный номер карты или срок действия истек"},
    {-10004, "Не удалось дозвониться"},
    {-10005, "Неверная транзакция"},
    {-10006, "Запрос отклонен банком", "Верните карту клиенту"},
    {-10007, "Неверное значение в поле файла авторизации"},
    {-10008, "Не удалось связаться с банком. Коммуникационные проблемы", "Обратитесь к администратору"},
    {-10009, "Системная ошибка на уровне OS"},
    {-10010, "Карта не обслуживается"},
    {-10011, "Карта блокирована"},
    {-10012, "На счете не хватает средств", "Уменьшите сумму операции"},
    {-10014, "Карта недействительна", "Изымите карту у клиента"},
    {-10015, "Истек срок действия карты", "Изымите карту у клиента"},
    {-10016, "Необходим запрос в банк", "Изымите карту у клиента"},
    {-10017, "Счет заблокирован", "Изымите карту у клиента"},
    {-10018, "Карта потеряна", "Изымите карту у клиента"},
    {-10019, "Карта украдена", "Изымите карту у клиента"},
    {-10020, "Ошибка системы", "Повторите запрос"},
    {-10021, "Ошибка сервера авторизации", "Обратитесь к администратору"},
    {-10022, "Банк-эмитент в настоящее время не доступен", "Повторите операцию позже"},
    {-10023, "Платёжная система не доступна"},
    {-10024, "Нет ответа от Банка-эмитента"},
    {-10025, "Превышено время обработки запроса"},
    {-10026, "Мошенничество", "Изымите карту у клиента"},
    {-10027, "Терминал не зарегистрирован в системе"},
    {-10028, "Карта данного ранга не принимается"},
    {-10029, "Нет ответа от системы"},
    {-10030, "Нет ответа от кассы"},
    {-10031, "Файл журнала продаж отсутствует"},
    {-10032, "Не найдена оригинальная транзакция при отмене"},
    {-10033, "Повторный запрос отмены"},
    {-10034, "Недопустимая длина номера карты"},
    {-10035, "Ручной ввод запрещен"},
    {-10036, "Данная валюта запрещена"},
    {-10037, "При сверке итоговых сумм итоги на кассе не сошлись с итогами на АС или ПЦ"},
    {-10038, "Истек срок действия карты", "Верните карту клиенту"},
    {-10039, "Неверный ПИН карты", "Верните карту клиенту"},
    {-10040, "Карта считана с ошибкой", "Повторите операцию"},
    {-10041, "Предыдущая операция завершена с ошибкой", "Обратитесь к администратору"},
    {-10042, "Отказ на повторный запрос", "Измените сумму"},
    {-10043, "Не удалось связаться с банком. Линия занята", "Повторите операцию позже"},
    {-10044, "Превышен расходный лимит по карте", "Верните карту клиенту"},
    {-10045, "Операция запрещена банком-эмитентом", "Верните карту клиенту"},
    {-10046, "Операция запрещена банком", "Верните карту клиенту"},
    {-10047, "Банк-эмитент требует изъять карту", "Не возвращайте карту клиенту"},
    {-10048, "Ошибка терминала"},
};

std::string FirstGiven(const std::string& own, std::string_view fromTable) {
    return own.empty() ? std::string(fromTable) : own;
}

TDriverResult Describe(int code, const TErrorDetails& details) {
    if (auto known = FindCommonError(code, details)) return *known;
    return *FindCommonError(kResultUnknownError,
                            {.Prompt = details.Prompt, .Extra = InParentheses(details.Description) + details.Extra});
}

const TDispathErrors* FindRow(TAnswerTable table, std::string_view code) {
    const auto row = std::ranges::find_if(table, [code](const TDispathErrors& candidate) {
        return code.size() == candidate.CodeFrom.size() && code >= candidate.CodeFrom && code <= candidate.CodeTo;
    });
    return row == table.end() ? nullptr : &*row;
}

bool BankTookPayment(const EErrorDrv& error) {
    const std::string question = error.Description + '\r' + error.Prompt + '\r' +
                                 "Позвоните в банк и уточните, прошла ли оплата.\r\nОплата прошла?";
    return AskOperator(question);
}

TDriverResult ResultOf(const std::exception& failure) {
    if (const auto* own = dynamic_cast<const EErrorDrv*>(&failure)) return *own;
    if (const auto* device = dynamic_cast<const EDriverError*>(&failure)) return {device->ResultCode(), failure.what()};
    if (dynamic_cast<const EOleSysError*>(&failure)) {
        return Describe(kResultModuleFailed, {.Extra = InParentheses(failure.what())});
    }
    return Describe(kResultUnknownError, {.Description = failure.what()});
}

}  // namespace

std::string InParentheses(std::string_view text) {
    return Format(" (%s)", text);
}

std::optional<TDriverResult> FindCommonError(int code, const TErrorDetails& details) {
    const auto* row = std::ranges::find(DriverErrorTable, code, &TCommonError::Code);
    if (row == std::end(DriverErrorTable)) return std::nullopt;
    return TDriverResult{code, FirstGiven(details.Description, row->Description) + details.Extra,
                         FirstGiven(details.Prompt, row->Prompt)};
}

EErrorDrv::EErrorDrv(int code, const TErrorDetails& details)
    : TDriverResult(Describe(code, details)), Flags(details.Flags) {
    LogWrite(true, true, Description);
}

int ProtocolErrorCode(TAnswerTable table, std::string_view outsideCode) {
    const TDispathErrors* row = FindRow(table, outsideCode);
    return row ? row->ResultCode : kResultOutsideError;
}

std::string_view ProtocolErrorDescription(TAnswerTable table, std::string_view outsideCode) {
    const TDispathErrors* row = FindRow(table, outsideCode);
    return row ? row->Description : std::string_view{};
}

std::optional<EErrorDrv> CreateProtocolError(TAnswerTable table, std::string_view outsideCode, TErrorDetails details) {
    const TDispathErrors* row = FindRow(table, outsideCode);
    const int code = row ? row->ResultCode : kResultOutsideError;
    if (code >= kResultOk) return std::nullopt;

    if (row) {
        details.Description = FirstGiven(details.Description, row->Description);
        details.Prompt = FirstGiven(details.Prompt, row->Prompt);
    }
    if (!row || row->Flag) details.Flags |= kErrorPrintSlip;
    details.Extra =
        code <= kResultOutsideError ? InParentheses(outsideCode) + details.Extra : InParentheses(details.Extra);

    EErrorDrv error(code, details);
    if (row && (error.Flags & kErrorAskBank)) {
        error.Flags |= kErrorAlreadyShown;
        if (BankTookPayment(error)) return std::nullopt;
    }
    return error;
}

void RaiseProtocolError(TAnswerTable table, std::string_view outsideCode, TErrorDetails details) {
    if (const auto error = CreateProtocolError(table, outsideCode, std::move(details))) throw *error;
}

TDriverResult ExceptionToDriverError(const std::exception& failure, bool show) {
    const TDriverResult result = ResultOf(failure);
    if (result.Code != kResultOk) {
        LogWrite(true, true, Format("Ошибка %d: %s\t%s", result.Code, result.Description, result.Prompt));
    }

    const auto* own = dynamic_cast<const EErrorDrv*>(&failure);
    const bool alreadyShown = own && (own->Flags & kErrorAlreadyShown);
    if (show && !alreadyShown && result.Code <= kResultOutsideError) {
        LogWrite(false, false, "Showing error message...");
        try {
            ShowErrorToOperator(result.Description + '\r' + result.Prompt);
        } catch (const std::exception& boxFailure) {
            // The host still has to get the result.
            LogWriteMode(boxFailure.what());
        }
    }
    return result;
}
