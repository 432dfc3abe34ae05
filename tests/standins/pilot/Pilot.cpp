// A stand-in for Sberbank's pilot_nt.dll. Its records are its own, so that a slip in the driver's shows.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "tests/standins/pilot/PilotScript.h"

namespace {

struct [[gnu::packed]] Head {
    std::int32_t Operation;
    std::uint32_t Amount;
    char ResponseCode[3];
    char Message[16];
    std::int32_t CardType;
    void* Cheque;
};

struct [[gnu::packed]] Record4 {
    Head Common;
    char AuthCode[7];
    char CardNumber[25];
    std::int32_t ErrorCode;
    char Moment[20];
    std::int32_t TransNumber;
};

struct [[gnu::packed]] Record10 {
    Record4 Older;
    std::int32_t OwnCard;
    char CardID[41];
};

static_assert(offsetof(Head, CardType) == 27 && offsetof(Head, Cheque) == 31 && sizeof(Head) == 35);
static_assert(offsetof(Record4, ErrorCode) == 67 && offsetof(Record4, TransNumber) == 91 && sizeof(Record4) == 95);
static_assert(offsetof(Record10, CardID) == 99 && sizeof(Record10) == 140);

PilotScript* Script() {
    static const auto current = reinterpret_cast<PilotScript* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CurrentPilotScript")));
    return current ? current() : nullptr;
}

const PilotAnswer& Answer(const char* name, const char* track = "", const void* record = "", size_t size = 0) {
    static const PilotAnswer approval;
    PilotScript* script = Script();
    if (!script) return approval;
    script->Calls.push_back({name, track, std::string(static_cast<const char*>(record), size)});
    return script->Answer;
}

template <size_t Width>
void Put(char (&field)[Width], const std::string& text) {
    text.copy(field, Width);
}

void Fill(Head& record, const PilotAnswer& answer) {
    Put(record.ResponseCode, answer.ResponseCode);
    Put(record.Message, answer.Message);
    record.CardType = answer.CardType;
    if (!answer.Cheque) return;
    record.Cheque = GlobalAlloc(GPTR, answer.Cheque->size() + 1);
    answer.Cheque->copy(static_cast<char*>(record.Cheque), answer.Cheque->size());
    if (PilotScript* script = Script()) script->LastCheque = record.Cheque;
}

void Fill(Record4& record, const PilotAnswer& answer) {
    Fill(record.Common, answer);
    Put(record.AuthCode, answer.AuthCode);
    Put(record.CardNumber, answer.CardNumber);
    record.ErrorCode = answer.ErrorCode;
    Put(record.Moment, answer.Moment);
    record.TransNumber = answer.TransNumber;
}

}  // namespace

extern "C" int Authorize4(const char* track, Record4* record) {
    Fill(*record, Answer("_card_authorize4", track, record, sizeof *record));
    return 0;
}

extern "C" int Authorize10(const char* track, Record10* record) {
    const PilotAnswer& answer = Answer("_card_authorize10", track, record, sizeof *record);
    Fill(record->Older, answer);
    record->OwnCard = answer.OwnCard;
    Put(record->CardID, answer.CardID);
    return 0;
}

extern "C" int CloseDay(Head* record) {
    Fill(*record, Answer("_close_day", "", record, sizeof *record));
    return 0;
}

// Fills both buffers to their ends: the identifier stands between characters that are no part of it.
extern "C" int ReadCard(char (&digits)[5], char (&id)[47]) {
    const PilotAnswer& answer = Answer("_ReadCardSB");
    Put(digits, answer.LastDigits + '!');
    Put(id, '<' + answer.CardID + ">>>>>>");
    return answer.ReadCardResult;
}
