#include "tests/support/HostInterruptions.h"

#include <gtest/gtest.h>

#include "ActiveX/exchange/untOleObject.h"
#include "tests/support/FailureTable.h"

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

void ExpectAllRefused(const std::vector<std::pair<std::string, int>>& calls) {
    for (const auto& [name, code] : calls) EXPECT_EQ(code, -10) << name;
}
