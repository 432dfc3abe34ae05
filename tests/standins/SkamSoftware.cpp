/*
 * Registers an automation class whose objects read their behaviour from SkamSoftware at each call,
 * so a test can change it between calls. One start function serves all three operations;
 * WaitResponse then walks through Polls, and GetField hands out Fields.
 */
#include "tests/standins/SkamSoftware.h"

#include <algorithm>
#include <stdexcept>

std::map<int, std::string> SkamSoftware::Approval() {
    return {{2, "4276********5678"}, {37, "RRN123456789"}, {38, "AB12CD"}, {39, "000"},
            {41, "TID00042"},        {44, "Одобрено"}};
}

SkamSoftware::SkamSoftware() {
    Server.Register("SoftCaseExe.KKM", [this] {
        if (Absent) throw std::runtime_error("Класс не зарегистрирован");
        const auto start = [this](auto&) {
            ++Requests;
            // Each request begins Polls anew: with {7, 0} it hears 7 first, then 0 however often
            // it asks again.
            PollsMade = 0;
            return StartResult;
        };
        return Server.New("KKM")
            .Method("Init",
                    [this](auto&) {
                        if (InitThrows) throw std::runtime_error("Сбой инициализации");
                        return InitResult;
                    })
            .Method("DoAuthorization", start)
            .Method("DoRefund", start)
            .Method("DoReversal", start)
            .Method("WaitResponse", [this](auto&) { return Polls.at(std::min<size_t>(PollsMade++, Polls.size() - 1)); })
            .Method("GetField",
                    [this](auto& arguments) {
                        // The second argument is the output. A number that Fields lacks gives
                        // empty text and is added to the map.
                        arguments.at(1) = Fields[arguments.at(0).AsInteger()];
                        return TVariant();
                    })
            .Returns("DeInit");
    });
}
