#include "common/KmxFileUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Paths.h"
#include "tests/standins/ArcComLibrary.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kArcus = 22;

// The sale's fields: the amount and the currency.
std::string SaleRecord(int operation, const std::string& kopecks, std::map<size_t, std::string> more = {}) {
    // Keys are offsets in the record. insert() keeps an entry the caller has already given, so a
    // test could override the amount or the currency.
    more.insert({{197, kopecks}, {223, "643"}});
    return ArcComRecord(operation, more);
}

void Prepare(Driver& driver) {
    driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
}

class Terminal : public OutsideSystem, public ArcComLibrary {
public:
    // The library is not installed yet; for IsAbsent it must stay that way, so Arrange does it for
    // the other behaviours.
    explicit Terminal(Driver& driver) : ArcComLibrary(driver.PathAC()), driver_(driver) { Prepare(driver); }

    void Arrange(Behaviour behaviour) override {
        if (behaviour != Behaviour::IsAbsent && !Loaded()) Install();
        // Resets the script to its defaults but carries the records over, since MoneyRequests
        // counts them all.
        static_cast<ArcComScript&>(*this) = {.Records = std::move(Records)};
        // A slip left by an earlier behaviour must not be there for the next one to find.
        DeleteFileA((driver_.PathAC() + "cheq.out").c_str());
        if (behaviour == Behaviour::Refuses) {
            Result = 51;
            Fields[586] = "МАЛО";
            Slip = "ОТКАЗ";
        }
        if (behaviour == Behaviour::CutsAnswerShort) Result = 999, Slip = "", Fields = {};
        if (behaviour == Behaviour::AnswersGarbage) {
            Result = 0xFEFEFEFE;
            // Pieces of 100 bytes start at 0, 100 and so on to 1900. The last would end at 2000,
            // beyond the 1936 bytes, so it is taken out again.
            for (size_t offset = 0; offset < 1936; offset += 100) Fields[offset] = std::string(100, '\xFE');
            Fields.erase(1900);
        }
    }

    int Pay() override { return driver_.Authorize(0, 123.45); }
    int MoneyRequests() const override { return Records.size(); }

    void CheckApproved() override {
        EXPECT_THAT(Records, ElementsAre(SaleRecord(1, "12345")));
        // The reference joins the terminal's number and the amount in kopecks with a semicolon; a
        // later refund or cancellation splits it again. The card number is shown with its last
        // four digits only.
        const std::pair<const char*, std::string> fields[] = {
            {"ResponseCode", "0"},
            {"AuthCode", "A1B2C3"},
            {"CardType", "VISA"},
            {"TerminalID", "T0000001"},
            {"CardNumber", "************1234"},
            {"ReferenceNumber", "000123456789;12345"},
            {"TransDate", DateToStr(Now())},
            {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_THAT(driver_.Slip(), ElementsAre("      МАГАЗИН       ", "ARCUS", "ОДОБРЕНО", "      Спасибо       "));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Недостаточно сpедств (51): (51) МАЛО");
        EXPECT_THAT(driver_.Slip(), ElementsAre("      МАГАЗИН       ", "ОТКАЗ", "      Спасибо       "));
    }

private:
    Driver& driver_;
};

// The third value of the IsAbsent row is the number of money requests: with no library, no record
// can be sent.
const ProtocolData kData{
    .Protocol = kArcus,
    .Connect = [](Driver& driver) { return std::make_unique<Terminal>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10012},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -10008},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"CloseDayOpCode", "17"}, {"JournalOpCode", "16"}},
    .FormCaption = "Параметры АС \"Arcus\"",
};

class Arcus : public Test {
protected:
    Arcus() {
        Prepare(driver);
        terminal.Install();
    }

    Driver driver{kArcus};
    // Declared after the driver, whose folder it needs, and installed in the constructor, before a
    // test makes its first call.
    ArcComLibrary terminal{driver.PathAC()};
};

}  // namespace

JOIN_FAILURE_TABLE(Arcus, kData);

TEST_F(Arcus, RefundsAndCancellationsSplitTheReference) {
    // The part before the semicolon goes to offset 236 and the original amount after it to 210;
    // without a semicolon, as in REF, 210 stays unset. The driver's operation 1 is the terminal's
    // 3, 2 stays 2, and 3 is sent as 1 with no reference.
    const std::tuple<int, std::string, std::string> cases[] = {
        {1, "000123456789;1500", SaleRecord(3, "1234", {{236, "000123456789"}, {210, "1500"}})},
        {2, "000123456789;1500", SaleRecord(2, "1234", {{236, "000123456789"}, {210, "1500"}})},
        {1, "REF", SaleRecord(3, "1234", {{236, "REF"}})},
        {3, "", SaleRecord(1, "1234")},
    };
    for (const auto& [operation, reference, record] : cases) {
        EXPECT_EQ(driver.Authorize(operation, 12.34, {{"ReferenceNumber", reference}}), 0);
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), operation != 3);
        EXPECT_EQ(terminal.Records.back(), record) << operation;
        // The new reference carries this operation's amount, 1234, and not the 1500 it was given.
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "000123456789;1234");
    }
}

TEST_F(Arcus, WhatFailsBeforeTheTerminal) {
    // An amount of 0.09 is too small and 0.1 passes. Either part of the reference may have 12
    // characters, as the last call shows, but not 13.
    const std::tuple<int, double, std::string, int> cases[] = {
        {0, 0.09, "", -1019},
        {2, 0.09, "1;1", -1019},
        {1, 1, "0001234567890;1", -1012},
        {2, 1, "1;0001234567890", -1012},
    };
    for (const auto& [operation, sum, reference, code] : cases) {
        EXPECT_EQ(driver.Authorize(operation, sum, {{"ReferenceNumber", reference}}), code) << reference;
    }
    EXPECT_THAT(terminal.Records, IsEmpty());
    EXPECT_EQ(driver.Authorize(1, 0.1, {{"ReferenceNumber", "000123456789;000123456789"}}), 0);
}

TEST_F(Arcus, SlipFile) {
    const std::string slipFile = driver.PathAC() + "cheq.out", archived = driver.PathDB() + "cheq.out";
    // Missing: whatever the result. What the terminal answered is taken all the same, as it may have paid.
    terminal.Slip.reset();
    // The terminal reports success here, yet the call fails for want of a slip; the checks below
    // show that its answer is kept.
    EXPECT_EQ(driver.Authorize(0, 1), -1032);
    EXPECT_EQ(driver.Description(), "Не найден файл (cheq.out)");
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "000123456789;100");
    EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
    EXPECT_EQ(driver.GetText("ResponseCode"), "0");
    EXPECT_THAT(driver.Log(), HasSubstr("ArcCom.ProcessOw: (0) ОДОБРЕНО, cheq.out не найден"));
    EXPECT_THAT(terminal.Records, SizeIs(1));

    // Each slip is put away once read, so that an operation which leaves none never prints the one before.
    terminal.Slip = "ARCUS\r\nОДОБРЕНО";
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_FALSE(FileExists(slipFile));
    EXPECT_EQ(FileContent(archived), "ARCUS\r\nОДОБРЕНО");
    terminal.Slip.reset();
    terminal.Result = 51;
    // A refusal below 100 also needs its slip, so the missing file decides the code and not the
    // 51.
    EXPECT_EQ(driver.Authorize(0, 1), -1032);
    EXPECT_THAT(driver.Slip(), IsEmpty());

    // The terminal's own errors leave no slip, even with the file there, and that file is no later slip either.
    terminal.Slip = "СТАРЫЙ";
    terminal.Result = 401;
    terminal.Fields[586] = "НЕТ КАРТЫ";
    driver.Operator.Expect("Ошибка чтения карты (401): (401) НЕТ КАРТЫ").Press("OK");
    EXPECT_EQ(driver.Authorize(0, 1), -10040);
    EXPECT_THAT(driver.Slip(), IsEmpty());
    // The unprinted slip is put away too, in place of the one archived before.
    EXPECT_EQ(FileContent(archived), "СТАРЫЙ");

    terminal.Slip.reset();
    terminal.Result = 45;
    EXPECT_EQ(driver.Authorize(0, 1), -1032);
    EXPECT_THAT(driver.Slip(), Not(Contains("СТАРЫЙ")));

    // Even one that an earlier version left behind. With no folder left to keep it in, it stays where it is, and
    // is no slip of a later operation either.
    DeleteFileA(archived.c_str());
    // Windows removes only an empty folder, so the archived slip had to be deleted first.
    ASSERT_TRUE(RemoveDirectoryA(driver.PathDB().c_str()));
    WriteStrToFile(slipFile, "ЧУЖОЙ");
    terminal.Result = 45;
    EXPECT_EQ(driver.Authorize(0, 1), -1032);
    EXPECT_THAT(driver.Slip(), IsEmpty());
    EXPECT_EQ(FileContent(slipFile), "ЧУЖОЙ");
    terminal.Slip = "ARCUS\r\nОДОБРЕНО";
    terminal.Result = 0;
    // A slip written by this operation is accepted although a file of that name was already there,
    // and it too stays in place.
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_EQ(FileContent(slipFile), "ARCUS\r\nОДОБРЕНО");
    CreateDirectoryA(driver.PathDB().c_str(), nullptr);
}

// Results from 100 on are the terminal's own and leave no slip: the table's row tells what happened.
TEST_F(Arcus, TheTerminalsOwnErrorsNeedNoSlip) {
    const std::tuple<std::uint32_t, int, std::string> cases[] = {
        {211, -10000, "Отказ ввода пин-кода"},
        {401, -10040, "Ошибка чтения карты"},
        {999, -10008, "Код ответа не получен"},
    };
    terminal.Slip.reset();
    terminal.Fields[586] = "ОТКАЗ";
    for (const auto& [result, code, text] : cases) {
        terminal.Result = result;
        // The number appears twice, once after the table's text and once before the terminal's:
        // "Отказ ввода пин-кода (211): (211) ОТКАЗ".
        const std::string description =
            text + " (" + std::to_string(result) + "): (" + std::to_string(result) + ") ОТКАЗ";
        driver.Operator.Expect(description).Press("OK");
        EXPECT_EQ(driver.Authorize(0, 1), code);
        EXPECT_EQ(driver.Description(), description);
        EXPECT_THAT(driver.Slip(), IsEmpty());
    }
    // The shift close likewise.
    driver.Operator.Expect("ОТКАЗ (999)").Press("OK");
    EXPECT_EQ(driver.Report(0), -10008);
}

TEST_F(Arcus, ShiftCloseAndTheTerminalsJournal) {
    // 300 does not fit in one byte, so the journal's record shows that the operation code takes
    // two.
    driver.SetProtocolSettings({{"CloseDayOpCode", "17"}, {"JournalOpCode", "300"}});
    terminal.Slip = "СМЕНА\r\nЗАКРЫТА";
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_EQ(terminal.Records.back(), ArcComRecord(17));
    EXPECT_THAT(driver.Slip(), ElementsAre("СМЕНА", "ЗАКРЫТА"));

    terminal.Slip = "ЖУРНАЛ";
    driver.Set({{"RepTransDate", "05.03.2024"}, {"RepTransTime", "9:05:01"}, {"RepOperationType", 3}, {"RepSum", 2}});
    EXPECT_EQ(driver.Report(1, {{}}), 0);
    std::string record = ArcComRecord(0);
    // 300 is 0x012C, stored low byte first: 2C at offset 8 and 01 at offset 9.
    record[8] = '\x2C', record[9] = '\x01';
    EXPECT_EQ(terminal.Records.back(), record);
    EXPECT_THAT(driver.Slip(), AllOf(Contains("ОТМЕНА ВОЗВРАТА     "), Contains("ЖУРНАЛ")));
    // The terminal's own journal is printed after the lines the driver makes from its records.
    EXPECT_EQ(driver.Slip().back(), "ЖУРНАЛ");

    terminal.Result = 303;
    terminal.Fields[586] = "НЕТ СМЕНЫ";
    driver.Operator.Expect("НЕТ СМЕНЫ (303)").Press("OK");
    EXPECT_EQ(driver.Report(0), -10000);
    // The driver's code is the general -10000, so the terminal's result can be told only from
    // ResponseCode.
    EXPECT_EQ(driver.GetText("ResponseCode"), "303");
}

TEST_F(Arcus, TotalsGoByTransactionType) {
    driver.Set({{"RepTerminalID", "T1"}, {"CharLineLength", 26}});
    const auto record = [](int transType, double sum, const char* code) {
        return Driver::Properties{{"RepTransType", transType}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    // Type 0 counts as a payment and type 4 as a refund. The record with response 51 and the one
    // of type 9 are left out, so two operations remain and the total is 10.00 - 3.00 = 7.00.
    EXPECT_EQ(driver.Report(2, {record(0, 10, "0"), record(4, 3, "0"), record(0, 5, "51"), record(9, 1, "0")}), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre("    Итоги карт. опер.     ", "       Терминал: T1       ", "--------------------------",
                            "ОПЛАТ:                 001", "                 10.00 руб", "ВОЗВРАТОВ:             001",
                            "                  3.00 руб", "ИТОГО:                 002", "                  7.00 руб"));
    // The totals come from the records passed in, without asking the terminal.
    EXPECT_THAT(terminal.Records, IsEmpty());
}
