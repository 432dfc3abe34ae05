// The texts of the PCX client's answers that the driver takes apart, apart from the automation calls that fetch them.
#pragma once

#include <string>
#include <string_view>

// A transaction's moment, yyyymmddhhnnss, as TransDate and TransTime: dd.mm.yyyy and hh:nn:ss. Missing digits leave
// their places empty.
struct TPcxMoment {
    std::string Date;
    std::string Time;
};

TPcxMoment ReadPcxMoment(std::string_view moment);
