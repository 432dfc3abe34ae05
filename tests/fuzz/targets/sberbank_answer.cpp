// The records in which the bank's library answers: every byte of them as the library may leave it.
#include <cstring>

#include "ActiveX/SBProtocol/untSBRecords.h"
#include "tests/fuzz/Fuzz.h"

namespace {

template <class Record>
TSBAuthorization ReadFrom(std::string_view bytes) {
    Record record{};
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    record.Cheque = nullptr;  // The cheque is on the library's heap, read apart from the record.
    return ReadAuthAnswer(record);
}

void ExpectWidths(const TSBAuthorization& answer, size_t cardWidth) {
    EXPECT(answer.ResponseCode.size() <= 3);
    EXPECT(answer.Message.size() <= 16);
    EXPECT(answer.AuthCode.size() <= 7);
    EXPECT(answer.CardNumber.size() <= cardWidth);
}

}  // namespace

FUZZ_TARGET(bytes) {
    ExpectWidths(ReadFrom<TSBAuthAnswer4>(bytes), 25);
    const TSBAuthorization answer = ReadFrom<TSBAuthAnswer10>(bytes);
    ExpectWidths(answer, 16);
    EXPECT(answer.BonusCard.size() <= 1 + 4 + 41);
}
