// The answer codes of the OSMP terminal program.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors kOSMPErrors[] = {
    {"00", "00", 0, "", "", true},
    {"02", "02", -10000, "Неправильный код дилера", "", true},
    {"23", "23", -10000, "Не прошел платёж в МТС (нет такого номера телефона)", "", true},
    {"24", "24", -10000, "Невозможно связаться с сервером", "", true},
    {"30", "30", -10000, "Общая ошибка платёжной системы", "", true},
};
