#include <numeric>

#include "common/rtl/Format.h"
#include "tests/standins/SerialLine.h"
#include "tests/support/Sandbox.h"

namespace {

TFileHandle OpenPort(const SerialLine& line) {
    return TFileHandle(CreateFileA(Format("\\\\.\\COM%d", line.Number()).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
}

TEST(SerialLine, IsAPortOfItsOwnThatLosesNoByteAtTheEnd) {
    std::string everyByte(256, '\0');
    std::iota(everyByte.begin(), everyByte.end(), '\0');
    std::string received;
    SerialLine line([&](auto& pad) { received = pad.Read(1000); });
    const SerialLine other;
    EXPECT_NE(line.Number(), other.Number());

    DWORD written = 0;
    EXPECT_TRUE(WriteFile(OpenPort(line).Get(), everyByte.data(), everyByte.size(), &written, nullptr));
    line.Unplug();
    EXPECT_EQ(received, everyByte);
    EXPECT_FALSE(OpenPort(line));
    EXPECT_TRUE(OpenPort(other));
}

}  // namespace
