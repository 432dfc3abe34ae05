// The records through which the bank's library answers, and what the driver reads out of them. The library fills
// them: nothing in them is to be trusted to end where it should.
#pragma once

#include <cstdint>
#include <string>

#include "common/rtl/DateTime.h"

enum class TSBOperation : std::int32_t { None = 0, Payment = 1, Refund = 3 };

#pragma pack(push, 1)
struct TSBAnswer {
    TSBOperation Operation;
    std::uint32_t Kopecks;
    char ResponseCode[3];
    char Message[16];
    std::int32_t CardType;
    char* Cheque;  // On the global heap, and ours to free.
};

struct TSBAuthAnswer4 : TSBAnswer {
    char AuthCode[7];
    char CardNumber[25];
    std::int32_t ErrorCode;
    char Moment[20];
    std::int32_t TransNumber;
};

struct TSBAuthAnswer10 : TSBAuthAnswer4 {
    std::int32_t OwnCard;
    char CardID[41];
};
#pragma pack(pop)

static_assert(sizeof(TSBAnswer) == 35 && sizeof(TSBAuthAnswer4) == 95 && sizeof(TSBAuthAnswer10) == 140);

// What the library answered, not yet judged.
struct TSBAuthorization {
    int ErrorCode = 0;         // The library's own.
    std::string ResponseCode;  // The processing centre's.
    std::string Message;
    std::string ChequeText;
    std::string AuthCode;
    TDateTime Moment;
    std::string CardNumber;
    std::string CardType;
    int TransNumber = 0;
    std::string BonusCard;  // Empty unless the card is the bank's own.
};

// Every field but the cheque's text, which the caller takes from the global heap.
TSBAuthorization ReadAuthAnswer(const TSBAuthAnswer4& answer);
// The card goes by its identifier here, which is how the bonus programme later finds it among a cheque's payments.
TSBAuthorization ReadAuthAnswer(const TSBAuthAnswer10& answer);
