// The answer codes of the AbsolutPlat server, to a check and to a payment.
#pragma once

#include "ActiveX/base/untErrors.h"

// clang-format off
inline constexpr TDispathErrors kAPCheckErrors[] = {
    {"Success", "Success", 0, "Запрос проверки прошел успешно", "", true},
    {"NumberNotFoundError", "NumberNotFoundError", -10000, "Номер телефона/счета/заказа не найден", "", true},
    {"ServiceNotFoundError", "ServiceNotFoundError", -10000, "Услуга не найдена или отключена", "", true},
    {"XmlParseError", "XmlParseError", -10000, "Ошибка в формате XML запроса", "", true},
    {"AgentBlockedOrNotExistsError", "AgentBlockedOrNotExistsError", -10000, "Агент заблокирован или не существует",
     "", true},
    {"InternalError", "InternalError", -10000, "Внутренняя ошибка системы", "", true},
};

inline constexpr TDispathErrors kAPPaymentErrors[] = {
    {"ServiceNotFoundError", "ServiceNotFoundError", -10000, "Услуга не найдена или отключена", "", false},
    {"SumExceedsLimitError", "SumExceedsLimitError", -10000, "Сумма платежа выходит за допустимые пределы", "", false},
    {"DepositExceededError", "DepositExceededError", -10000, "Превышен депозит агента", "", false},
    {"PaymentSucceeded", "PaymentSucceeded", 0, "Платеж прошел успешно", "", true},
    {"PaymentError", "PaymentError", -10000, "Попытка проведения платежа завершилась неудачей", "", false},
    {"XmlParseError", "XmlParseError", -10000, "Ошибка в формате XML запроса", "", false},
    {"AgentBlockedOrNotExistsError", "AgentBlockedOrNotExistsError", -10000, "Агент заблокирован или не существует",
     "", false},
    {"InternalError", "InternalError", -10000, "Внутренняя ошибка системы", "", false},
};
// clang-format on
