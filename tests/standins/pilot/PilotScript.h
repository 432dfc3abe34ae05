// What our pilot_nt.dll answers, and what it has been asked. It takes this from the program that loaded it, through
// the export CurrentPilotScript; in a program without one it approves everything at once and records nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A text that fills its field is written without a NUL.
struct PilotAnswer {
    std::string ResponseCode = "00";
    std::string Message = "ОДОБРЕНО";
    int CardType = 1;
    std::optional<std::string> Cheque = "СБЕРБАНК\r\nОДОБРЕНО";
    std::string AuthCode = "A1B2C3";
    std::string CardNumber = "427600******1234";
    int ErrorCode = 0;
    std::string Moment = "31.12.2009 23:59:07";
    int TransNumber = 77;
    int OwnCard = 1;
    std::string CardID = "0F1E2D3C4B5A69788796A5B4C3D2E1F0ABCD5678";

    int ReadCardResult = 0;
    std::string LastDigits = "1234";
};

struct PilotCall {
    std::string Export;
    std::string Track;
    std::string Record;  // Its bytes as they came.

    bool operator==(const PilotCall&) const = default;
};

struct PilotScript {
    PilotAnswer Answer;
    std::vector<PilotCall> Calls;
    void* LastCheque = nullptr;
};
