// What a host's timer meets when it calls the driver while a payment waits: every call that would start, change or
// select an operation, a device or a setting is refused with -10 and changes nothing; reads answer. A protocol whose
// waits handle the host's messages joins with the data of its failure table, and with a way to slow its outside
// system where that answers at once:
//
//     JOIN_CALLS_DURING_WAITS(Abg, kABG);
#pragma once

#include <functional>
#include <ostream>

#include "tests/support/FailureTable.h"
#include "tests/support/HostInterruptions.h"

struct WaitingProtocol {
    ProtocolData Data;
    // Where the outside system would answer at once: has it take some tenths of a second over its next answer.
    std::function<void(OutsideSystem&)> AnswerSlowly;
};

void PrintTo(const WaitingProtocol& protocol, std::ostream* out);

class CallsDuringWaitTable : public testing::TestWithParam<WaitingProtocol> {
public:
    // Through this the program that joins links the table's test.
    static WaitingProtocol Join(const ProtocolData& data, std::function<void(OutsideSystem&)> answerSlowly = {});
};

#define JOIN_CALLS_DURING_WAITS(name, ...) \
    INSTANTIATE_TEST_SUITE_P(name, CallsDuringWaitTable, testing::Values(CallsDuringWaitTable::Join(__VA_ARGS__)))
