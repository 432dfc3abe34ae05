#include "tests/support/FailureTable.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "common/KmxHex.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Registry.h"
#include "common/rtl/Text.h"

using namespace testing;

namespace {

constexpr int kSlackSeconds = 20;

std::string RegistryTexts(const std::string& path) {
    std::string texts;
    TRegistry values;
    values.OpenKeyReadOnly(path);
    for (const std::string& name : values.GetValueNames()) texts += values.TryReadString(name).value_or("") + '\n';

    TOwner<HKEY, RegCloseKey> key;
    RegOpenKeyA(HKEY_CURRENT_USER, path.c_str(), key.Put());
    char subkey[256];
    for (DWORD i = 0; RegEnumKeyA(key.Get(), i, subkey, sizeof subkey) == ERROR_SUCCESS; ++i) {
        texts += RegistryTexts(path + '\\' + subkey);
    }
    return texts;
}

void Play(Driver& driver, OutsideSystem& outside, const FailureCase& row) {
    const int requestsBefore = outside.MoneyRequests();
    outside.Arrange(row.Does);
    if (row.Code <= -10000 && !row.Quiet) driver.Operator.Expect("").Press("ОК");

    const DWORD start = GetTickCount();
    EXPECT_EQ(outside.Pay(), row.Code) << driver.Description();
    EXPECT_LE(GetTickCount() - start, 1000u * (row.Seconds + kSlackSeconds));
    EXPECT_EQ(outside.MoneyRequests() - requestsBefore, row.MoneyRequests);
    driver.Operator.Verify();
}

// The secret as text, with or without blanks, or as the hex digits of a dump.
bool Holds(const std::string& content, const std::string& secret) {
    const std::string text = AnsiUpperCase(content);
    const std::string dense = StringReplaceAll(text, " ", "");
    const std::string plain = AnsiUpperCase(secret);
    const std::string hex = StringReplaceAll(BytesToHexDump(secret), " ", "");
    return text.find(plain) != text.npos || dense.find(plain) != dense.npos || dense.find(hex) != dense.npos;
}

}  // namespace

void ExpectNoSecrets(const Driver& driver, std::vector<std::string> secrets) {
    // The card's number also without the digits that may be shown, and its track also without the number.
    secrets.insert(secrets.end(), {kTestCard.substr(0, 12), kTestTrack.substr(17, 15), kTestPINBlock, kTestPassword});

    std::map<std::string, std::string> places{{"the log", driver.Log()}, {"the registry", RegistryTexts("Software")}};
    ASSERT_THAT(places["the log"], HasSubstr("Driver.Initialize"));
    for (const auto& file : std::filesystem::recursive_directory_iterator(AnsiToWide(driver.PathDB()))) {
        const std::string path = WideToAnsi(file.path().native());
        places[path] = FileContent(path);
    }

    for (const auto& [place, content] : places) {
        // Without blanks, a dump of the characters reads as their hex digits, and one of packed digits as the secret.
        for (const std::string& secret : secrets) EXPECT_FALSE(Holds(content, secret)) << secret << " is in " << place;
    }
}

std::vector<FailureRow> FailureTable::Rows(const ProtocolData& data) {
    std::vector<FailureRow> rows;
    for (const FailureCase& row : data.Cases) rows.push_back({data, row});
    return rows;
}

std::string FailureTable::Name(const TestParamInfo<FailureRow>& row) {
    static constexpr const char* kNames[] = {"Approves",        "Refuses",        "IsAbsent",   "StaysSilent",
                                             "CutsAnswerShort", "AnswersGarbage", "AnswersLate"};
    return kNames[static_cast<int>(row.param.Case.Does)];
}

void PrintTo(const FailureRow& row, std::ostream* out) {
    *out << row.Case.Code;
}

void PrintTo(const ProtocolData& data, std::ostream* out) {
    *out << data.Protocol;
}

TEST_P(FailureTable, OutsideSystem) {
    const auto& [data, row] = GetParam();
    const FailureCase& approval = data.Cases.front();
    ASSERT_EQ(approval.Does, Behaviour::Approves);
    JoinedDriver joined(data);
    Driver& driver = joined.Host();
    OutsideSystem& outside = joined.Outside();

    if (row.Does != Behaviour::Approves) {
        ASSERT_LT(row.Code, 0) << "A failure must not pass for an approval";
        Play(driver, outside, row);
        if (row.Does == Behaviour::Refuses) outside.CheckRefused();
        ExpectNoSecrets(driver, data.MoreSecrets);
        outside.RemoveLeftovers();
    }
    Play(driver, outside, approval);
    // Counters have moved on after a failure, so the literal bytes hold only for a first payment.
    if (row.Does == Behaviour::Approves) outside.CheckApproved();
    if (row.Does == Behaviour::AnswersLate) {
        // The earlier operation's answer is the only record of what the outside system did with it: kept apart,
        // also after the next preparation.
        std::vector<std::string> late;
        for (const auto& file : std::filesystem::recursive_directory_iterator(AnsiToWide(driver.PathDB()))) {
            const std::string name = WideToAnsi(file.path().filename().native());
            if (name.find(".late-") != name.npos) late.push_back(name);
        }
        EXPECT_THAT(late, SizeIs(1)) << "The late answer is not kept in PathDB";
    }

    EXPECT_EQ(driver.Call("SaveDevicesSettings"), 0);
    ExpectNoSecrets(driver, data.MoreSecrets);
}

TEST_P(SettingsTable, SurviveTextRegistryAndForm) {
    const ProtocolData& data = GetParam();
    // A protocol that meets its outside system when its device is made needs it here too.
    const std::unique_ptr<OutsideSystem> outside = data.ArrivesFirst ? data.ArrivesFirst() : nullptr;
    Driver driver(data.Protocol);
    const TStringList defaults = driver.ProtocolSettings();
    driver.SetProtocolSettings(data.ChangedSettings);
    const TStringList changed = driver.ProtocolSettings();
    for (const auto& [name, value] : data.ChangedSettings) EXPECT_EQ(changed.Value(name), value) << name;
    EXPECT_THAT(changed, Each(Not(AnyOfArray(defaults.begin(), defaults.end())))) << "Not every setting is tried";

    driver.Set("DevicesSettings", driver.Get("DevicesSettings"));
    EXPECT_EQ(driver.ProtocolSettings().Text(), changed.Text()) << "after the settings text";
    driver.Reopen();
    EXPECT_EQ(driver.ProtocolSettings().Text(), changed.Text()) << "after the registry";
    ExpectNoSecrets(driver, data.MoreSecrets);

    if (data.FormCaption.empty()) {
        EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), -12);
        return;
    }
    const auto form = [&]() -> Operator::Step& { return driver.Operator.Expect(data.FormCaption); };
    const auto show = [&] {
        EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
        return driver.ProtocolSettings().Text();
    };
    form().ChangeAll().Press("Отмена");
    EXPECT_EQ(show(), changed.Text()) << "after Cancel";
    form().Press("OK");
    EXPECT_EQ(show(), changed.Text()) << "after OK with nothing touched";

    // Entered with the smallest dialog font and read back with a large one: every field is within reach at both.
    Dialog::Fields entered, shown;
    driver.Set("DialogFontSize", 8);
    Operator::Step& changing = form().ChangeAll();
    for (const auto& [field, value] : data.ValidFormValues) changing.Set(field, value);
    changing.ReadAll(entered).Press("OK");
    EXPECT_NE(show(), changed.Text());
    driver.Set("DialogFontSize", 14);
    form().ReadAll(shown).Press("Отмена");
    show();
    EXPECT_EQ(shown, entered);
}

TEST_P(EarlierOperationTable, SendsNoCardOfTheOperationBefore) {
    const ProtocolData& data = GetParam();
    if (data.WithoutCard.empty()) GTEST_SKIP() << "The host gives this protocol no card data";
    JoinedDriver joined(data);
    Driver& driver = joined.Host();
    OutsideSystem& outside = joined.Outside();
    // The card's number also without the digits that may be shown, and its track also without the number.
    std::vector<std::string> card{kTestCard.substr(0, 12), kTestTrack.substr(17, 15)};
    card.insert(card.end(), data.PaidWith.begin(), data.PaidWith.end());
    const auto holdsCard = [&](const std::string& sent) {
        return std::ranges::any_of(card, [&](const std::string& part) { return Holds(sent, part); });
    };

    const auto run = [&](const CardlessOperation& operation) {
        if (operation.Answer) outside.Arrange(*operation.Answer);
        if (operation.Arrange) operation.Arrange(driver, outside);
        if (operation.Code <= -10000 && !operation.Quiet) driver.Operator.Expect("").Press("ОК");
        EXPECT_EQ(driver.Authorize(operation.Type, operation.Sum, operation.More), operation.Code)
            << driver.Description();
        driver.Operator.Verify();
    };

    for (const CardlessOperation& operation : data.WithoutCard) {
        SCOPED_TRACE(operation.Type);
        if (data.WithCard && !operation.AfterPay) {
            run(*data.WithCard);
        } else {
            Play(driver, outside, data.Cases.front());
        }
        ASSERT_TRUE(holdsCard(outside.Received() + '\n' + driver.GetText("BonusCard")))
            << outside.Received() << "The stand-in shows no card that it received";
        const size_t before = outside.Received().size();

        run(operation);
        // A card entry hands its card to the host, which gives it back to the next operations.
        const std::string sent = outside.Received().substr(before) + '\n' + driver.GetText("BonusCard");
        for (const std::string& part : card) EXPECT_FALSE(Holds(sent, part)) << part << " went out again";
        outside.RemoveLeftovers();
    }
}

namespace {

// The slip's lines with their dates and times left out, which two operations may share by the clock alone.
std::vector<std::string> SlipLines(const Driver& driver) {
    static const std::regex moment(R"(\d{1,2}[./]\d{1,2}[./]\d{2,4}|\d{1,2}:\d{2}(:\d{2})?)");
    std::vector<std::string> lines;
    for (const std::string& line : driver.Slip()) lines.push_back(std::regex_replace(line, moment, "#"));
    return lines;
}

}  // namespace

TEST_P(EarlierOperationTable, ShowsNoAnswerOfTheOperationBefore) {
    const ProtocolData& data = GetParam();
    // Best an outside system that gives no answer at all, so that whatever the host reads can only be left from before.
    const FailureCase* failure = nullptr;
    for (const Behaviour kind : {Behaviour::StaysSilent, Behaviour::CutsAnswerShort, Behaviour::AnswersGarbage}) {
        const auto row = std::ranges::find(data.Cases, kind, &FailureCase::Does);
        if (!failure && row != data.Cases.end()) failure = &*row;
    }
    if (!failure) GTEST_SKIP() << "The outside system here always answers in full";
    JoinedDriver joined(data);
    Driver& driver = joined.Host();
    OutsideSystem& outside = joined.Outside();
    const auto answer = [&] {
        static constexpr const char* kAnswerFields[] = {
            "AuthCode",     "ResponseCode",   "ReferenceNumber", "TerminalID",  "CardType",
            "MerchNumber",  "TransID",        "MsgNumber",       "MessageType", "MerchCategoryCode",
            "MerchEngName", "AdditionalText", "Bonus",           "Discount",    "SlipNumber",
        };
        std::map<std::string, std::string> fields;
        for (const char* field : kAnswerFields) fields[field] = driver.GetText(field);
        return fields;
    };

    // What the failure shows with no operation before it is its own: the protocol's settings, or its first call's.
    Play(driver, outside, *failure);
    const auto alone = answer();
    const auto aloneSlip = SlipLines(driver);
    outside.RemoveLeftovers();
    Play(driver, outside, data.Cases.front());
    const auto approved = answer();
    const auto approvedSlip = SlipLines(driver);
    Play(driver, outside, *failure);
    const auto after = answer();
    for (const auto& [field, value] : approved) {
        if (value.empty() || value == "0" || after.at(field) == alone.at(field)) continue;
        EXPECT_NE(after.at(field), value) << field << " is the approval's";
    }
    // A line of the failure's slip that the failure alone does not print is not the approval's either.
    for (const std::string& line : SlipLines(driver)) {
        if (std::ranges::count(aloneSlip, line) || !std::ranges::count(approvedSlip, line)) continue;
        ADD_FAILURE() << "The failure's slip shows the approval's line \"" << line << '"';
    }
    outside.RemoveLeftovers();
}

TEST_P(EarlierOperationTable, CancelsTheOperationJustMadeByItsReference) {
    const ProtocolData& data = GetParam();
    if (data.CancelByLastAnswer.empty()) GTEST_SKIP() << "No cancellation here goes by the last answer's reference";
    const auto refusal = std::ranges::find(data.Cases, Behaviour::Refuses, &FailureCase::Does);
    ASSERT_NE(refusal, data.Cases.end());
    JoinedDriver joined(data);
    Driver& driver = joined.Host();
    OutsideSystem& outside = joined.Outside();

    for (const LastAnswerCancellation& cancellation : data.CancelByLastAnswer) {
        SCOPED_TRACE(cancellation.Type);
        // The host follows the flags and writes no reference.
        Play(driver, outside, data.Cases.front());
        const std::string reference = driver.GetText("ReferenceNumber");
        ASSERT_THAT(reference, Not(IsEmpty()));
        const size_t before = outside.Received().size();
        outside.Arrange(Behaviour::Approves);
        EXPECT_EQ(driver.Authorize(cancellation.Type, cancellation.Sum), 0) << driver.Description();
        EXPECT_THAT(outside.Received().substr(before), HasSubstr(reference))
            << "The cancellation did not name the sale";

        // A refused payment leaves nothing to cancel, and a cancellation by no reference might undo another.
        Play(driver, outside, *refusal);
        outside.RemoveLeftovers();
        const int requests = outside.MoneyRequests();
        outside.Arrange(Behaviour::Approves);
        EXPECT_EQ(driver.Authorize(cancellation.Type, cancellation.Sum), -1012);
        EXPECT_EQ(outside.MoneyRequests(), requests) << "A cancellation without a reference went out";
        driver.Operator.Verify();
    }
}

TEST_P(OwnFieldsTable, AnAnswerThatRepeatsNothingOfTheRequestIsItsOwn) {
    const ProtocolData& data = GetParam();
    JoinedDriver joined(data);
    Driver& driver = joined.Host();
    OutsideSystem& outside = joined.Outside();
    if (!outside.CopiesNothing()) GTEST_SKIP() << "No client that shares an exchange folder";
    const auto refusal = std::ranges::find(data.Cases, Behaviour::Refuses, &FailureCase::Does);
    ASSERT_NE(refusal, data.Cases.end());

    // Each is its own answer at once: no wait until the time-out, and nothing filed as late.
    Play(driver, outside, data.Cases.front());
    Play(driver, outside, *refusal);
    outside.CheckRefused();
    std::vector<std::string> late;
    for (const auto& file : std::filesystem::recursive_directory_iterator(AnsiToWide(driver.PathDB()))) {
        const std::string name = WideToAnsi(file.path().filename().native());
        if (name.find(".late-") != name.npos) late.push_back(name);
    }
    EXPECT_THAT(late, IsEmpty()) << "An answer of this operation's was filed as late";
}
