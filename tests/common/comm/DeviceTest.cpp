/*
 * Runs the shared device base class and the thread class against a scripted device with no
 * hardware behind it. A test fills Pieces with what successive reads return and Poll with what the
 * wait thread sees, while Calls records the order of the change hooks and of Open. The wait thread
 * reports through callbacks that run while the test pumps messages, so a test that waits without
 * pumping sees nothing of them. The thread tests need the same: a synchronized method runs in the
 * creating thread, and only once that thread takes its messages.
 */
#include <atomic>

#include "common/comm/CUCommDevice.h"
#include "tests/common/comm/CommTesting.h"
#include "tests/support/OwnLog.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Device final : public TCommDeviceBase {
public:
    // Destroy() has to run here: once the base destructor is reached, virtual calls no longer
    // arrive at the overrides of this class.
    ~Device() override { Destroy(); }

    std::vector<std::string> Pieces;
    std::function<bool()> Poll;
    std::string Calls;

    TCommDeviceKind GetDeviceKind() const override { return TCommDeviceKind::USB; }
    bool IsOpen() const override { return open_; }
    void Open(bool) override {
        open_ = true;
        Calls += "open ";
    }
    void Close() override { open_ = false; }
    int Write(std::string_view) override { return 1; }
    bool WaitForEvent(int) override { return Poll(); }
    // The requested size is ignored. A call hands out the next piece, and a read past the last one
    // throws std::out_of_range from at(0) instead of passing for a time-out.
    std::string Read(int) override {
        const std::string piece = Pieces.at(0);
        Pieces.erase(Pieces.begin());
        return piece;
    }

private:
    void BeforeChange(TChange) override { Calls += "before:" + std::to_string(ReadTimeout()) + ' '; }
    void AfterChange(TChange) override { Calls += "after:" + std::to_string(ReadTimeout()) + ' '; }

    bool open_ = false;
};

TEST(CommDevice, ActsOnlyOnRealChanges) {
    Device device;
    for (int twice = 0; twice < 2; ++twice) {
        device.SetReadTimeout(5);
        device.SetDeviceEnabled(true);
    }
    // The first pass goes from 0 to 5 and opens the device. The second sets the same values and
    // must add nothing to Calls.
    EXPECT_EQ(device.Calls, "before:0 after:5 open ");
    device.SetDeviceEnabled(false);
    EXPECT_FALSE(device.IsOpen());
}

TEST(CommDevice, NeverPassesAShortTransferOffAsWhole) {
    Device device;
    // ReadStr(10) joins the first three pieces, 3 + 3 + 4 bytes. ReadStr(2) gets "a", then the
    // empty piece, and gives up; ReadExact(2) gets the last "a", one byte short.
    device.Pieces = {"abc", "def", "ghij", "a", "", "a"};
    EXPECT_EQ(device.ReadStr(10), "abcdefghij");
    EXPECT_THAT([&] { device.ReadStr(2); }, Fails("Нет связи", 0x80041001));
    EXPECT_THAT([&] { device.ReadExact(2); }, Fails("Нет связи", 0x80041001));
    EXPECT_THAT([&] { device.WriteExact("ab"); }, Fails("Нет связи", 0x80041001));
    EXPECT_THAT([&] { device.ReadAsync(1); },
                Fails("Internal: Не поддерживается этим классом устройства (Comm)", 0x800410C7));
}

TEST(WaitThread, ReportsEachFailureAndGoesOnUntilItsCallbackStopsIt) {
    const OwnLog log;
    Device device;
    device.Poll = [round = 0]() mutable {
        // Three rounds fail in three ways: a driver error, a standard exception and a thrown int.
        // The fourth reports an event, whose callback stops the thread from within.
        if (++round == 1) RaiseDriverError("lost", kErrorNoLink);
        if (round == 2) throw std::runtime_error("odd");
        if (round == 3) throw 3;
        return true;
    };
    std::vector<std::pair<long, std::string>> failures;
    int events = 0;
    device.StartWaitThread(
        [&] {
            ++events;
            device.StopWaitThread();
        },
        [&](long code, const std::string& message) {
            failures.emplace_back(code, message);
            throw std::runtime_error("a failing callback");
        });
    ASSERT_TRUE(PumpUntil([&] { return log.Text().find("NewEventThread.Completed") != std::string::npos; }));
    EXPECT_EQ(events, 1);
    // A plain exception arrives under kErrorUnsupported. The int has neither code nor text, so it
    // reaches the log but not this callback.
    EXPECT_THAT(failures, ElementsAre(std::pair(kErrorNoLink, "lost"), std::pair(kErrorUnsupported, "odd")));
    EXPECT_THAT(log.Text(), HasSubstr("NewEventThread: Exception: odd"));
    EXPECT_THAT(log.Text(), HasSubstr("NewEventThread: Exception."));
}

TEST(WaitThread, StaysOutWhileTheCallerHoldsTheLockAndCanBeReplacedUnderIt) {
    std::atomic<int> first = 0, second = 0;
    Device device;
    device.Poll = [] { return true; };
    device.StartWaitThread([&] { ++first; }, {});
    ASSERT_TRUE(PumpUntil([&] { return first > 0; }));

    device.Lock(true);
    // Read under the lock, where the count can no longer move; the last check compares with it to
    // show that the replaced callback never ran again.
    const int rounds = first;
    Sleep(50);
    device.StartWaitThread([&] { ++second; }, {});
    Sleep(50);
    EXPECT_EQ(second, 0);
    device.Unlock();
    EXPECT_TRUE(PumpUntil([&] { return second > 0; }));
    EXPECT_EQ(first, rounds);
}

TEST(CustomThread, RunsMethodsInItsCreatorAndGetsTheirFailuresBack) {
    std::vector<DWORD> ranIn;
    const auto note = [&] { ranIn.push_back(GetCurrentThreadId()); };
    TCustomThread thread([&] {
        EXPECT_THAT([&] { thread.Synchronize([] { throw EConvertError("bad"); }); }, Raises<EConvertError>("bad"));
        thread.Synchronize(note);
        thread.ReturnValue = 7;
    });
    thread.OnTerminate = note;
    thread.Start();
    // The test pumps no messages itself, so WaitFor must run the synchronized methods while it
    // waits, or both threads would wait for each other.
    EXPECT_EQ(thread.WaitFor(), 7u);
    EXPECT_THAT(ranIn, ElementsAre(GetCurrentThreadId(), GetCurrentThreadId()));
}

TEST(CustomThread, DropsAPendingMethodWhenDestroyedAndTakesTheWindowClassAlongWithTheLast) {
    {
        const TCustomThread neverStarted([] {});
        {
            // This thread sleeps without taking messages, so the method is still pending when the
            // inner object is destroyed.
            TCustomThread thread([&] { thread.Synchronize([] { ADD_FAILURE() << "ran for a dying owner"; }); });
            thread.Start();
            Sleep(100);
        }
        EXPECT_TRUE(WindowClassIsRegistered());
    }
    EXPECT_FALSE(WindowClassIsRegistered());
}

}  // namespace
