#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "common/rtl/Exceptions.h"
#include "tests/support/Operator.h"
#include "tests/support/Results.h"
#include "tests/support/Sandbox.h"

using namespace testing;

namespace {

struct Inner final : TSettings {
    Inner() { SetDefaults(); }
    void Describe(TSettingsRows& rows) override { rows.Text("List", List).RegistryName("InnerList").Lines('\3'); }

    std::string List;
};

struct Sample final : TCommonProperties {
    Sample() : TCommonProperties("\\Sample") { SetDefaults(); }
    void Describe(TSettingsRows& rows) override {
        rows.Flag("On", On, true);
        rows.Flag("Digit", Digit, true).AsDigit().WhenMissingInRegistry(false);
        rows.Number("Port", Port, 80).WhenMissing(1);
        rows.Float("Rate", Rate, 0.5);
        rows.Text("Host", Host, "local").NotEmptyInRegistry();
        rows.Text("Cut", Cut).AsLetterHex();
        rows.Text("Urls", Urls).Lines('\4').LinesInRegistry('\4').OmitEmpty();
        rows.Text("Secret", Secret).Protected().OmitEmpty();
        rows.Nested("Inner", Nested, '\2');
    }

    bool On, Digit;
    int Port;
    double Rate;
    std::string Host, Cut, Urls, Secret;
    Inner Nested;
};

constexpr char kChanged[] =
    "On=0\r\nDigit=1\r\nPort=-5\r\nRate=2,25\r\nHost=bank\r\nCut=AM\r\nUrls=x\4y\4\r\nSecret=p=ss\r\nInner=List=a\3b\2\r\n";

}  // namespace

TEST(SettingsRows, Text) {
    Sample settings;
    EXPECT_EQ(settings.SaveToText(),
              "On=-1\r\nDigit=1\r\nPort=80\r\nRate=0,5\r\nHost=local\r\nCut=\r\nInner=List=\2\r\n");
    settings.LoadFromText(kChanged);
    EXPECT_EQ(settings.Cut, "\f");
    EXPECT_EQ(settings.Nested.List, "a\r\nb");
    settings.Nested.List = "a\nb";
    EXPECT_EQ(settings.SaveToText(), kChanged);

    settings.LoadFromText("on=maybe\r\nPort=x\r\nHost=");
    EXPECT_EQ(settings.SaveToText(), "On=-1\r\nDigit=1\r\nPort=1\r\nRate=0,5\r\nHost=\r\nCut=\r\nInner=List=\2\r\n");
}

TEST(SettingsRows, AStrictFlagRefusesWhatDoesNotConvert) {
    struct Flags final : TSettings {
        Flags() { SetDefaults(); }
        void Describe(TSettingsRows& rows) override {
            rows.Flag("Mac", Mac, false).Strict();
            rows.Flag("Crypt", Crypt, false).AsDigit().Strict();
        }
        bool Mac, Crypt;
    } flags;
    const struct {
        const char* Text;
        bool Loads, Mac, Crypt;
    } cases[] = {
        {"Mac=-1\r\nCrypt=1", true, true, true},
        {"Mac=True\r\nCrypt=0", true, true, false},
        {"", true, false, false},
        {"Mac=yes", false},
        {"Crypt=True", false},
        {"Crypt=", false},
    };
    for (const auto& row : cases) {
        flags.SetDefaults();
        if (!row.Loads) {
            EXPECT_THROW(flags.LoadFromText(row.Text), EConvertError) << row.Text;
            continue;
        }
        flags.LoadFromText(row.Text);
        EXPECT_THAT(std::tie(flags.Mac, flags.Crypt), FieldsAre(row.Mac, row.Crypt)) << row.Text;
    }
}

TEST(SettingsRows, RegistryKeepsSecretsEncrypted) {
    Sample saved, loaded;
    saved.LoadFromText(kChanged);
    saved.SaveToRegistry("\\Key");
    loaded.LoadFromRegistry("\\Key");
    EXPECT_EQ(loaded.SaveToText(), kChanged);

    TRegistry key;
    ASSERT_TRUE(key.OpenKey("\\Key\\Sample", false));
    EXPECT_EQ(key.ReadString("InnerList"), "a\r\nb");
    EXPECT_EQ(key.ReadString("Urls"), "x\4y\4");
    EXPECT_EQ(key.ReadInteger("Digit"), 1);
    EXPECT_THAT(key.ReadString("Secret"), StartsWith("dpapi:"));
    for (const auto& [stored, read] : {std::pair{"plain", "plain"}, {"dpapi:AAAA", ""}}) {
        key.WriteString("Secret", stored);
        key.WriteString("Host", "");
        key.WriteString("Digit", "not a number");
        loaded.LoadFromRegistry("\\Key");
        EXPECT_THAT(std::tie(loaded.Secret, loaded.Host, loaded.Digit), FieldsAre(read, "local", false));
    }
}

TEST(RegistryCounter, AdvancesBeforeUseAndWraps) {
    {
        TRegistryCounter counter("\\Key", "N", 1, 3);
        EXPECT_THAT((std::vector{counter.Next(), counter.Next(), counter.Next(), counter.Next()}),
                    ElementsAre(2, 3, 1, 2));
        EXPECT_EQ(RegReadInteger("\\Key", "N", 0), 2);
    }
    EXPECT_EQ(TRegistryCounter("\\Key", "N", 1, 3).Value(), 2);
    RegWriteInteger("\\Key", "N", 5);
    EXPECT_EQ(TRegistryCounter("\\Key", "N", 1, 3).Next(), 1);

    TRegistryValue("\\Key", "Text").SetValue("kept");
    EXPECT_EQ(TRegistryValue("\\Key", "Text").GetValue(), "kept");
}

TEST(RegistryCounter, AKeyThatCannotBeOpenedFailsTheUseButNotTheEnd) {
    const std::string tooLong(300, 'k');
    Operator cashier;
    cashier.Expect("Драйвер может работать некорректно!").Press("ОК");
    TRegistryCounter counter(tooLong, "N", 1, 3);
    EXPECT_EQ(CodeOf([&] { counter.Next(); }), -19);
    EXPECT_EQ(CodeOf([&] { TRegistryValue(tooLong, "Text"); }), -19);
}
