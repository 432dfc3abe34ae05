#include "common/CUErrors.h"
#include "common/KmxFileUtils.h"
#include "common/KmxRegistry.h"
#include "common/KmxSysInfo.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Text.h"
#include "tests/support/OwnLog.h"
#include "tests/support/Sandbox.h"

using namespace testing;

TEST(Files, SafeWriteNeverReplacesAndExactReadNeverFallsShort) {
    const std::string path = TestFolder() + "a.req";
    WriteFileSafe(path, "0123456789");
    EXPECT_THAT(FindFiles(TestFolder() + "*"), ElementsAre("a.req"));
    EXPECT_THAT([&] { WriteFileSafe(path, "new"); }, Raises<EOSError>(StartsWith("Ошибка при выполнении MoveFile: ")));
    EXPECT_EQ(ReadFileToStr(TestFolder() + "a.###"), "new");

    EXPECT_EQ(ReadFileExact(path, 4), "0123");
    EXPECT_THAT([&] { ReadFileExact(path, 20); }, Raises("Некорректная длина файла!"));
    EXPECT_THAT([&] { ReadFileExact(path, 0); }, Raises("Невозможно прочитать 0 байт"));
    EXPECT_THAT([&] { ReadFileToStr(path + "x"); }, Raises<EOSError>(StartsWith("Ошибка при выполнении CreateFile: ")));
}

TEST(Files, DeleteByMaskTakesProtectedFilesToo) {
    for (const char* name : {"a.1", "b.1", "c.2"}) CreateEmptyFile(TestFolder() + name);
    SetFileAttributesA((TestFolder() + "a.1").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    DeleteFilesByMask(TestFolder(), "*.1");
    EXPECT_THAT(FindFiles(TestFolder() + "*"), ElementsAre("c.2"));
    EXPECT_TRUE(PathExists(TestFolder()));
    EXPECT_FALSE(PathExists(TestFolder() + "a.1"));
}

TEST(Programs, ExactlyTheNamedFileRunsInItsOwnFolder) {
    const std::string folder = TestFolder("My Tools");
    const char* shell = std::getenv("COMSPEC");
    ASSERT_TRUE(CopyFileA(shell, (folder + "tool.exe").c_str(), TRUE));
    WriteStrToFile(TestFolder() + "My.exe", "what an unquoted path would start");

    RunProgram(folder + "tool.exe", "/c cd > where.txt", true, SW_HIDE);
    EXPECT_EQ(Trim(FileContent(folder + "where.txt")) + '\\', folder);

    ASSERT_TRUE(CopyFileA(shell, (TestFolder() + "My.exe").c_str(), FALSE));
    EXPECT_THROW(RunProgram(folder + "missing.exe", "/c exit", true, SW_HIDE), EOSError);
}

TEST(SysInfo, VersionsAndMachine) {
    EXPECT_EQ(GetModuleFileVersion(ThisModule()), "1.20.300.4000");
    EXPECT_EQ(GetModuleVersionValue(ThisModule(), "ProductName"), "Common tests");
    EXPECT_EQ(GetModuleVersionValue(ThisModule(), "Missing"), "");
    EXPECT_THAT(ParseVersion("1..3"), ElementsAre(1, 0, 3, 0));
    EXPECT_THAT(ParseVersion("1.2.3.4.5"), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(GetOSVersionText(), StartsWith("Win NT "));
    EXPECT_THAT(GetMemoryText(), StartsWith("Phys = "));
}

TEST(DriverErrors, CarryAResultCodeAndLogThemselves) {
    const OwnLog log;
    EXPECT_EQ(EDriverError("x", 0).ResultCode(), 0);
    EXPECT_EQ(EDriverError("x", 0x80040FFF).ResultCode(), 1);
    EXPECT_THAT([] { RaisePortIOError(""); },
                Throws<EDriverError>(AllOf(Property(&EDriverError::ResultCode, -1),
                                           Property(&EDriverError::what, StrEq("Нет связи. ")))));
    EXPECT_THAT([] { RaiseSocketError("y", true, kErrorPortUnavailable); },
                Throws<ESocketError>(Field(&ESocketError::Repeat, true)));
    EXPECT_THAT(log.Text(), AllOf(HasSubstr("Исключение y Повтор: True\r\n"), EndsWith("Исключение y\r\n")));
}

TEST(HostList, MatchesTheFileNameAloneAndSkipsOtherTypes) {
    EXPECT_TRUE(HostNotListedInAppNotLoadDevices(HKEY_CURRENT_USER));
    TRegistry list;
    ASSERT_TRUE(list.OpenKey("Software\\Kelvor\\Drivers\\6.0\\AppNotLoadDevices", true));
    list.WriteInteger("1", 5);
    list.WriteString("2", GetModuleName(nullptr));
    EXPECT_TRUE(HostNotListedInAppNotLoadDevices(HKEY_CURRENT_USER));
    list.WriteString("3", "COMMON_TESTS.EXE");
    EXPECT_FALSE(HostNotListedInAppNotLoadDevices(HKEY_CURRENT_USER));
}

TEST(SettingsReaders, FallBackToDefaults) {
    TZulRegistry key;
    EXPECT_FALSE(key.OpenKeyEx("\\Missing", false, false));
    EXPECT_THAT([&] { key.OpenKeyEx("\\Missing", false, true); }, Raises<EDriverError>("Нет доступа к ключу реестра"));

    RegWriteInteger("\\Key", "Number", 7);
    EXPECT_EQ(RegReadInteger("\\Key", "Number", 1), 7);
    EXPECT_EQ(RegReadInteger("", "Number", 1), 1);
    ASSERT_TRUE(key.OpenKeyEx("\\Key", true, true));
    key.WriteString("Empty", "");
    EXPECT_EQ(RegReadIntegerDef(key, "Empty", 3), 3);
    EXPECT_EQ(RegReadStringDef(key, "Empty", "default"), "");
    std::string text;
    RegReadStringVar(key, "Empty", text, "default");
    EXPECT_EQ(text, "default");

    const TStringList list("Port=abc\r\nName=\r\nOn=True");
    EXPECT_EQ(GetIntValueDef(list, "port", 1), 1);
    EXPECT_EQ(GetValueDef(list, "Name", "default"), "");
    EXPECT_TRUE(GetBoolValueDef(list, "On", false));
}
