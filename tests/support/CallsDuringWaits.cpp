#include "tests/support/CallsDuringWaits.h"

#include "ActiveX/exchange/untOleObject.h"
#include "tests/support/HostTimer.h"

using namespace testing;

namespace {

// A protocol that every build has and that needs nothing from the folders.
constexpr int kOtherProtocol = 28;

// A write that fails at the COM level, as CurrentDeviceID's refusal does, still leaves its ResultCode.
int Write(Driver& driver, const std::string& name, const TVariant& value) {
    try {
        return driver.TrySet(name, value);
    } catch (const EOleSysError&) {
        return driver.GetInt("ResultCode");
    }
}

}  // namespace

std::vector<std::pair<std::string, int>> InterruptDriver(Driver& driver) {
    std::vector<std::pair<std::string, int>> calls;
    // Not ShowProperties: a property frame that it opened would stay open under the test's operator.
    for (const char* method :
         {"PrepareOnLineAuthorization", "OnLineAuthorization", "ServiceMenu", "BeginReport", "ResetState", "AddDevice",
          "DeleteDevice", "LoadDevicesSettings", "ShowPropertiesProtocol", "ShowPropertiesOperators"}) {
        calls.emplace_back(method, driver.Call(method));
    }
    const std::string settings = driver.GetText("DeviceSettings");
    const std::vector<std::pair<std::string, TVariant>> writes{
        {"CurrentDeviceID", 7},
        {"CurrentDeviceNumber", 1},
        {"CurrentDeviceIndex", 0},
        {"Protocol", kOtherProtocol},
        {"DeviceSettings", settings},
        {"DevicesSettings", driver.GetText("DevicesSettings")},
        {"Sum", 99},
        {"OperationType", 1},
        {"DataTracks", kTestTrack},
        {"ReferenceNumber", "123456"},
        {"ResponseTimeout", 1},
        {"ApplicationHandle", 0},
    };
    for (const auto& [name, value] : writes) calls.emplace_back("Set_" + name, Write(driver, name, value));
    return calls;
}

WaitingProtocol CallsDuringWaitTable::Join(const ProtocolData& data, std::function<void(OutsideSystem&)> answerSlowly) {
    return {data, std::move(answerSlowly)};
}

void PrintTo(const WaitingProtocol& protocol, std::ostream* out) {
    PrintTo(protocol.Data, out);
}

// A program may use the calls above without joining the table.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CallsDuringWaitTable);

void ExpectAllRefused(const std::vector<std::pair<std::string, int>>& calls) {
    for (const auto& [name, code] : calls) EXPECT_EQ(code, -10) << name;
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
