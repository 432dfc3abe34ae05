#include "ActiveX/base/untErrors.h"
#include "common/CUErrors.h"
#include "tests/support/Operator.h"
#include "tests/support/OwnLog.h"
#include "tests/support/Sandbox.h"

using namespace testing;

namespace {

constexpr TDispathErrors kTable[] = {
    {"00", "00", 0, "", "", true},
    {"05", "07", -10006, "", "", false},
    {"UC", "UC", -5, "Прервано кассиром", "Повторите", true},
};

auto IsResult(int code, const std::string& description, const std::string& prompt = "") {
    return AllOf(Field(&TDriverResult::Code, code), Field(&TDriverResult::Description, description),
                 Field(&TDriverResult::Prompt, prompt));
}

}  // namespace

TEST(Errors, TextsComeFromTheRaiserOrTheCommonTable) {
    EXPECT_THAT(EErrorDrv(-2010), IsResult(-2010, "ПИН-код введен неверно", "Введите корректный ПИН"));
    EXPECT_THAT(EErrorDrv(-2010, {"Свой", "Совет", "!"}), IsResult(-2010, "Свой!", "Совет"));
    EXPECT_THAT(EErrorDrv(-1025), IsResult(-199, "Неизвестная ошибка ()"));
    EXPECT_THAT(EErrorDrv(-12345, {.Description = "Нет связи"}), IsResult(-199, "Неизвестная ошибка (Нет связи)"));
}

TEST(Errors, AnswerTable) {
    EXPECT_EQ(CreateProtocolError(kTable, "00"), std::nullopt);
    const struct {
        const char* Outside;
        int Code;
        const char *Description, *Prompt;
        unsigned Flags;
    } cases[] = {
        {"06", -10006, "Запрос отклонен банком (06)+", "Верните карту клиенту", kErrorNoFlags},
        {"UC", -5, "Прервано кассиром (+)", "Повторите", kErrorPrintSlip},
        {"6", -10000, "Ошибка АС (6)+", "", kErrorPrintSlip},
        {"08", -10000, "Ошибка АС (08)+", "", kErrorPrintSlip},
        {"", -10000, "Ошибка АС ()+", "", kErrorPrintSlip},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ProtocolErrorCode(kTable, row.Outside), row.Code);
        EXPECT_THAT(
            CreateProtocolError(kTable, row.Outside, {.Extra = "+"}),
            Optional(AllOf(IsResult(row.Code, row.Description, row.Prompt), Field(&EErrorDrv::Flags, row.Flags))));
    }
}

TEST(Errors, OnlyYesToTheBankQuestionMakesARefusalASuccess) {
    Operator cashier;
    cashier.Expect("Оплата прошла?").CheckText("Запрос отклонен банком (05)").Press("Да");
    EXPECT_NO_THROW(RaiseProtocolError(kTable, "05", {.Flags = kErrorAskBank}));

    cashier.Expect("Оплата прошла?").Close();
    const auto refusal = CreateProtocolError(kTable, "05", {.Flags = kErrorAskBank});
    ASSERT_TRUE(refusal);
    // Neither is the refusal shown a second time, nor is the question asked for an unknown code.
    EXPECT_EQ(ExceptionToDriverError(*refusal, true).Code, -10006);
    EXPECT_THROW(RaiseProtocolError(kTable, "99", {.Flags = kErrorAskBank}), EErrorDrv);
}

TEST(Errors, BoundaryConvertsEveryKindAndShowsOnlyTheOutsideSystems) {
    const OwnLog log;
    Operator cashier;
    const auto convert = [](const std::exception& failure) { return ExceptionToDriverError(failure, true); };
    EXPECT_THAT(convert(EDriverError("x", 0x80041005)), IsResult(-5, "x"));
    EXPECT_THAT(convert(EOleSysError("x", E_FAIL)), IsResult(-13, "Драйвер не смог загрузить необходимые модули (x)"));
    EXPECT_THAT(convert(EConvertError("x")), IsResult(-199, "x"));
    EXPECT_THAT(convert(std::runtime_error("")), IsResult(-199, "Неизвестная ошибка"));
    EXPECT_EQ(convert(EErrorDrv(-2003)).Code, -2003);
    EXPECT_EQ(ExceptionToDriverError(EErrorDrv(-10006), false).Code, -10006);

    cashier.Expect("Запрос отклонен банком").CheckText("Верните карту клиенту").Press("ОК");
    convert(EErrorDrv(-10006));
    EXPECT_THAT(log.Text(), HasSubstr("Ошибка -10006: Запрос отклонен банком\tВерните карту клиенту\r\n"));
}
