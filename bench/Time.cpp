// What calls cost, how that grows with the size of the work, and what waiting costs.
#include <functional>
#include <optional>

#include "bench/Calls.h"
#include "bench/Floor.h"
#include "bench/Outside.h"
#include "bench/Table.h"
#include "common/KmxSysInfo.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"
#include "tests/standins/FolderClient.h"
#include "tests/standins/TcpServer.h"
#include "tests/support/FailureTable.h"

using namespace std::string_literals;

namespace {

// Seconds for one piece of work.
using Sampler = std::function<double()>;

double SecondsEach(int count, auto&& work) {
    const double start = HighResolutionMs();
    for (int i = 0; i < count; ++i) work();
    return (HighResolutionMs() - start) / 1000 / count;
}

// The two take turns, so that whatever else the machine does slows both alike.
// Without a goal the row is only reported.
// `note`, where given, is added to the row's text once the samples are taken.
void Compare(const std::string& work, std::optional<double> goal, int rounds, const Sampler& subject,
             const Sampler& floor, const std::function<std::string()>& note = {}) {
    std::vector<double> subjects, floors;
    for (int round = 0; round < rounds; ++round) {
        floors.push_back(floor());
        subjects.push_back(subject());
    }
    const double measured = Median(subjects), least = Median(floors), ratio = measured / least;
    AddRow({work + (note ? note() : ""), DurationText(measured), DurationText(least), NumberText(ratio, 2) + " x",
            goal ? "<= " + FloatToStr(*goal, '.') + " x" : "none",
            goal ? std::optional(ratio <= *goal) : std::nullopt});
}

Floor::Lines LinesLoggedBy(const Driver& driver, const Call& call) {
    const size_t before = driver.Log().size();
    BoundCalls(driver.Object(), {call})();
    EXPECT_EQ(driver.GetInt("ResultCode"), 0) << call.Member;
    Floor::Lines lines;
    for (const std::string& line : TStringList(driver.Log().substr(before))) lines.push_back(line + kLineBreak);
    return lines;
}

// A batch is to take a few milliseconds: long for the clock, short for the scheduler. `outside` prepares each
// operation and forgets what its stand-in noted, of the driver's and of the floor's alike; the floor's authorization
// then makes the least exchange with the same stand-in.
void CompareWithFloor(const std::string& work, double goal, int batch, Driver& driver, const std::vector<Call>& calls,
                      int rounds = 201, Outside* outside = nullptr) {
    std::vector<Floor::Lines> script;
    size_t lines = 0;
    if (outside) outside->Before();
    for (const Call& call : calls) lines += script.emplace_back(LinesLoggedBy(driver, call)).size();
    if (outside) outside->After();
    Floor floor(TestFolder() + "Floor.log", script,
                outside ? [outside] { outside->Exchange(); } : std::function<void()>());
    BoundCalls onDriver(driver.Object(), calls), onFloor(&floor, calls);
    if (!outside) {
        return Compare(
            Format("%s (log lines: %u)", work, lines), goal, rounds, [&] { return SecondsEach(batch, onDriver); },
            [&] { return SecondsEach(batch, onFloor); });
    }
    // The protocol's looks and pauses, as the floor has just spent them, are taken out of both.
    std::vector<double> intervals;
    const auto onFloorOnly = [&] {
        outside->IntervalSeconds = 0;
        const double seconds = SecondsEach(batch, [&] { RunOperation(*outside, onFloor); });
        return seconds - intervals.emplace_back(outside->IntervalSeconds / batch);
    };
    Compare(
        work, goal, rounds,
        [&] { return SecondsEach(batch, [&] { RunOperation(*outside, onDriver); }) - intervals.back(); }, onFloorOnly,
        [&] {
            const double takenOut = Median(intervals);
            return Format(" (log lines: %u; %s)", lines,
                          takenOut > 0
                              ? "taken out of both: " + DurationText(takenOut) + " of the protocol's looks and pauses"
                              : "no look or pause of the protocol's to take out");
        });
}

double ProcessorSeconds() {
    FILETIME created, ended, kernel, user;
    EXPECT_TRUE(GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user));
    return (std::bit_cast<std::uint64_t>(kernel) + std::bit_cast<std::uint64_t>(user)) / 1e7;
}

constexpr int kWaitMs = 5000;
constexpr int kWaits = 3;

double ProcessorSecondsIn(auto&& wait) {
    const double before = ProcessorSeconds();
    EXPECT_GE(SecondsEach(1, wait), 0.99 * kWaitMs / 1000);
    return ProcessorSeconds() - before;
}

// Taken before a stand-in is there to poll for work.
double ProcessorSecondsAsleep() {
    return ProcessorSecondsIn([] { Sleep(kWaitMs); });
}

// The whole operation counts, with its progress window. The stand-in sleeps meanwhile.
void MeasureWait(const std::string& work, double floor, const std::function<void()>& operation) {
    constexpr double kGoalPercent = 5;
    std::vector<double> samples(kWaits);
    for (double& sample : samples) sample = ProcessorSecondsIn(operation);
    const double measured = Median(samples);
    const double percent = 100 * measured * 1000 / kWaitMs;
    AddRow({work, DurationText(measured), DurationText(floor), NumberText(percent, 1) + " %",
            "<= " + FloatToStr(kGoalPercent, '.') + " %", percent <= kGoalPercent});
}

void MeasureWait(const std::string& work, double floor, Driver& driver) {
    MeasureWait(work, floor, [&] { EXPECT_EQ(driver.Sale(10, kTestTrack), 0) << driver.Description(); });
}

class OutsideTime : public testing::TestWithParam<OutsideKind> {};

}  // namespace

TEST(Time, PropertyRead) {
    Driver driver(kSberbank);
    driver.Set("AdditionalText", "ОДОБРЕНО");
    CompareWithFloor("read of a number, ResultCode", 1.5, 1000, driver, {Get("ResultCode")});
    CompareWithFloor("read of a text, AdditionalText", 1.5, 1000, driver, {Get("AdditionalText")});
}

TEST(Time, LoggedWrite) {
    Driver driver(kSberbank);
    CompareWithFloor("logged write, Sum", 2, 100, driver, {Put("Sum", 1234.56)});
    CompareWithFloor("logged write with the date, OperationType", 2, 100, driver, {Put("OperationType", 0)});
}

TEST(Time, Sale) {
    const auto bank = InstallSberbank();
    Driver driver(kSberbank);
    CompareWithFloor("Sberbank sale, slip read back", 3, 10, driver, SberbankSale(driver));
}

TEST(Time, Journal) {
    Driver driver(kSberbank);
    driver.Set("ReportType", 1);
    BoundCalls add(driver.Object(),
                   {Put("RepOperationType", 0), Put("RepTransDate", "05.03.2024"), Put("RepTransTime", "14:05:09"),
                    Put("RepSlipNumber", 42), Put("RepCardNumber", "************5678"), Put("RepSum", 1234.56),
                    Put("RepResponseCode", "00"), Put("RepAuthCode", "A1B2C3"), Method("AddToReport")});
    BoundCalls begin(driver.Object(), {Method("BeginReport")});
    BoundCalls end(driver.Object(), {Method("EndReport"), Get("TextStr")});
    BoundCalls discard(driver.Object(), {Method("BeginReport"), Method("ResetState")});
    const auto journals = [&](int count, int records) {
        return SecondsEach(count, [&] {
            begin();
            for (int i = 0; i < records; ++i) add();
            end();
            EXPECT_GT(driver.GetInt("TextCount"), records);
            discard();
        });
    };
    Compare(
        "journal of 10,000 records against 1,000", 12, 5, [&] { return journals(1, 10'000); },
        [&] { return journals(10, 1000); });
}

TEST(Time, DevicesSettings) {
    Driver driver(kSberbank);
    const auto textOf = [&](int devices) {
        while (driver.GetInt("DeviceCount") < devices && driver.Call("AddDevice") == 0) continue;
        return driver.Get("DevicesSettings");
    };
    const TVariant ten = textOf(10), all = textOf(99);
    const auto writeAndRead = [&](int count, const TVariant& text, int devices) {
        // The devices of the other text go outside the measurement.
        driver.Set("DevicesSettings", text);
        EXPECT_EQ(driver.GetInt("DeviceCount"), devices);
        return SecondsEach(count, BoundCalls(driver.Object(), {Put("DevicesSettings", text), Get("DevicesSettings")}));
    };
    Compare(
        "DevicesSettings written and read, 99 devices against 10", 15, 15, [&] { return writeAndRead(1, all, 99); },
        [&] { return writeAndRead(10, ten, 10); });
}

TEST(Wait, ExchangeFile) {
    constexpr int kABG = 0;
    const double floor = ProcessorSecondsAsleep();
    Driver driver(kABG);
    driver.Set({{"EnablePINIdentif", false}, {"ResponseTimeout", 60}});
    FolderClient bank(driver.PathAC(), "$int__i$.001", "$int__o$.001");
    // As the client copies them: the amount, the transaction type and the terminal number.
    bank.EchoFields({{70, 12}, {94, 1}, {124, 3}});
    const auto approve = [](const std::string&) {
        Sleep(kWaitMs);
        return (std::string(198, ' ') + "\r\n")
            .replace(0, 5, "A0042")
            .replace(81, 12, "050324140509")
            .replace(154, 1, "0");
    };
    for (int sale = 0; sale < kWaits; ++sale) bank.React(approve);
    MeasureWait("processor time in 5 s of waiting for a file (ABG)", floor, driver);
}

TEST(Wait, TcpAnswer) {
    constexpr int kTrpos = 25;
    const double floor = ProcessorSecondsAsleep();
    const TcpServer bank([](TcpServer::Connection& till) {
        till.ReadSome();
        Sleep(kWaitMs);
        till.Write("\x00\x07\xA1\x01Y\x9B\x02"s + "00");
    });
    Driver driver(kTrpos, {{"ServerIP", "127.0.0.1"}, {"ServerPort", std::to_string(bank.Port())}});
    driver.Set("ResponseTimeout", 60);
    MeasureWait("processor time in 5 s of waiting on TCP (TRPOS)", floor, driver);
}

TEST(Time, FirstResult) {
    Driver driver(kSberbank);
    const Library& library = driver.Module();
    const size_t before = driver.Log().size();
    const auto onDriver = [&] {
        TComPtr<IDispatch> object;
        OleCheck(library.Create()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object.Put())));
        BoundCalls(object.Get(), {Method("ResetState")})();
    };
    onDriver();
    Floor::Lines lines;
    for (const std::string& line : TStringList(driver.Log().substr(before))) lines.push_back(line + kLineBreak);
    const auto onFloor = [&] {
        Floor floor(TestFolder() + "Floor.log", {lines});
        BoundCalls(&floor, {Method("ResetState")})();
    };
    Compare(
        Format("from creating the object to the first result of a method (log lines: %u)", lines.size()), {}, 51,
        [&] { return SecondsEach(10, onDriver); }, [&] { return SecondsEach(10, onFloor); });
}

TEST_P(OutsideTime, WaitForTheAnswer) {
    if (GetParam().Apart && MeasuredApart()) return;
    const double floor = ProcessorSecondsAsleep();
    const auto outside = GetParam().Connect(kWaitMs);
    BoundCalls operation(outside->Device.Object(), outside->Operation);
    // The first may open a shift or a day.
    RunOperation(*outside, operation);
    MeasureWait("processor time in 5 s of waiting: " + GetParam().Text + GetParam().WaitNote, floor,
                [&] { RunOperation(*outside, operation); });
}

TEST_P(OutsideTime, WholeOperation) {
    if (GetParam().Apart && MeasuredApart()) return;
    const auto outside = GetParam().Connect(0);
    const std::vector<Call> calls = WholeOperation(*outside);
    CompareWithFloor("one operation, slip read back: " + GetParam().Text + "; both " + GetParam().Shared, 3, 1,
                     outside->Device, calls, GetParam().Rounds, outside.get());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutsideTime, testing::ValuesIn(OutsideKinds()),
                         [](const auto& kind) { return kind.param.Name; });
