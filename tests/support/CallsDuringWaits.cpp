#include "tests/support/CallsDuringWaits.h"

#include "tests/support/HostTimer.h"

using namespace testing;

WaitingProtocol CallsDuringWaitTable::Join(const ProtocolData& data, std::function<void(OutsideSystem&)> answerSlowly) {
    return {data, std::move(answerSlowly)};
}

void PrintTo(const WaitingProtocol& protocol, std::ostream* out) {
    PrintTo(protocol.Data, out);
}

// A till's timer presses "pay" again, selects a device and rewrites the settings while the payment waits for its
// answer. None of it may reach the outside system or the payment's answer, and the host can read meanwhile.
TEST_P(CallsDuringWaitTable, RefusesEveryChangeAndLeavesTheOperationItsOwn) {
    const ProtocolData& data = GetParam().Data;
    JoinedDriver joined(data);
    Driver& driver = joined.Host();
    OutsideSystem& outside = joined.Outside();
    const FailureCase& approval = data.Cases.front();
    const int requestsBefore = outside.MoneyRequests();
    const int devices = driver.GetInt("DeviceCount");
    outside.Arrange(Behaviour::Approves);
    if (GetParam().AnswerSlowly) GetParam().AnswerSlowly(outside);

    int interrupted = 0;
    bool paying = true;
    const HostTimer timer(10, [&] {
        if (!paying) return;
        ++interrupted;
        ExpectAllRefused(InterruptDriver(driver));
        EXPECT_EQ(driver.GetInt("Protocol"), data.Protocol);
        EXPECT_EQ(driver.GetInt("ResultCode"), -10);
    });
    EXPECT_EQ(outside.Pay(), approval.Code) << driver.Description();
    paying = false;

    EXPECT_GT(interrupted, 0) << "The host's timer never ran during the payment";
    EXPECT_EQ(outside.MoneyRequests() - requestsBefore, approval.MoneyRequests);
    outside.CheckApproved();
    EXPECT_EQ(driver.GetInt("Protocol"), data.Protocol);
    EXPECT_EQ(driver.GetInt("DeviceCount"), devices);
}
