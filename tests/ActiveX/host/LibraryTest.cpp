// The library as a file and as a COM server: imports, exports, registration, script hosts, loading and unloading.
#include <span>

#include "common/KmxFileUtils.h"
#include "common/KmxSysInfo.h"
#include "common/rtl/Format.h"
#include "common/rtl/Registry.h"
#include "common/rtl/Text.h"
#include "tests/ActiveX/host/Registration.h"
#include "tests/support/Driver.h"
#include "tests/support/Image.h"
#include "tests/support/Usage.h"

using namespace testing;

namespace {

const std::string kClassKey = "CLSID\\{812CAAAC-262D-4619-A3DC-590F3F7DA184}";
const std::string kInterfaceKey = "Interface\\{A5537E28-E841-4C94-87D4-C6CEBB748495}";

std::optional<std::string> ClassesValue(const std::string& key, const std::string& name = "") {
    TRegistry classes(HKEY_CLASSES_ROOT);
    return classes.OpenKeyReadOnly(key) ? classes.TryReadString(name) : std::nullopt;
}

// What a script prints. The script host has the prefix's own HKEY_CURRENT_USER, not the test's.
std::string RunScript(const std::string& commandLine) {
    const std::string output = TestFolder() + "output.txt";
    RunProgram("C:\\windows\\system32\\cmd.exe", Format("/c cscript //nologo %s >%s", commandLine, output), true,
               SW_HIDE);
    return OemToAnsiStr(FileContent(output));
}

std::string RunScript(const std::string& name, const std::string& text) {
    WriteStrToFile(TestFolder() + name, text);
    return RunScript(TestFolder() + name);
}

}  // namespace

TEST(Library, NeedsOnlyWindowsAndExportsFourEntryPoints) {
    const Library library;
    const Image image;
    EXPECT_THAT(image.Imports(), Each(AnyOf("ADVAPI32.DLL", "COMCTL32.DLL", "COMDLG32.DLL", "CRYPT32.DLL", "GDI32.DLL",
                                            "KERNEL32.DLL", "MSVCRT.DLL", "OLE32.DLL", "OLEAUT32.DLL", "SHELL32.DLL",
                                            "SHLWAPI.DLL", "USER32.DLL", "VERSION.DLL", "WININET.DLL", "WS2_32.DLL")));
    // Wine exports this name; Windows does only for a host whose manifest asks for the common controls of version 6.
    EXPECT_EQ(FileContent(Library::Path()).find("GetWindowSubclass"), std::string::npos);

    const auto* exports = image.Directory<IMAGE_EXPORT_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_EXPORT);
    std::vector<std::string> names;
    for (DWORD name : std::span(image.At<DWORD>(exports->AddressOfNames), exports->NumberOfNames)) {
        names.push_back(image.At<char>(name));
    }
    EXPECT_THAT(names, ElementsAre("DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"));

    const HMODULE module = GetModuleHandleA(Library::Path().c_str());
    EXPECT_EQ(GetModuleVersionValue(module, "FileDescription"), "Драйвер платёжных систем");
    EXPECT_TRUE(FindResourceA(module, MAKEINTRESOURCEA(1), RT_BITMAP));
    EXPECT_TRUE(FindResourceA(module, "MAINICON", RT_GROUP_ICON));
}

TEST(Library, StaysLoadedWhileObjectsOrLocksRemain) {
    const Library library;
    TComPtr<IClassFactory> factory;
    EXPECT_EQ(library.GetClassObject(IID_IRemitra, IID_IClassFactory, factory.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(library.GetClassObject(CLSID_Remitra, IID_IClassFactory, nullptr), E_POINTER);
    EXPECT_TRUE(library.CanUnloadNow());

    for (const bool lock : {true, false}) {
        ASSERT_EQ(library.GetClassObject(CLSID_Remitra, IID_IClassFactory, factory.PutVoid()), S_OK);
        TComPtr<IUnknown> object;
        EXPECT_EQ(factory->CreateInstance(factory.Get(), IID_IUnknown, object.PutVoid()), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IStream, object.PutVoid()), E_NOINTERFACE);
        factory->LockServer(lock);
        factory.Reset();
        EXPECT_EQ(library.CanUnloadNow(), !lock);
    }

    const auto object = library.Create();
    EXPECT_FALSE(library.CanUnloadNow());
}

TEST(Library, LoadsAndUnloadsAgainAndAgainWithoutGrowing) {
    constexpr int kRounds = 15;
    const auto system = HoldImports();
    const auto round = [] {
        {
            Driver driver;
            EXPECT_EQ(driver.TrySet("Sum", -1.0), -1019);
        }
        EXPECT_FALSE(GetModuleHandleA(Library::Path().c_str()));
    };
    round();
    round();
    const Usage before = MeasureUsage();
    for (int i = 0; i < kRounds; ++i) round();
    const Usage after = MeasureUsage();
    EXPECT_EQ(after.Handles, before.Handles);
    EXPECT_EQ(after.ThreadSlots, before.ThreadSlots);
    EXPECT_LT((after.HeapBytes - before.HeapBytes) / kRounds, 2000);
}

TEST(Registration, IsWrittenAndRemovedByRegsvr32) {
    const Registration registration;
    EXPECT_EQ(ClassesValue("AddIn.Remitra\\CLSID"), "{812CAAAC-262D-4619-A3DC-590F3F7DA184}");
    EXPECT_EQ(ClassesValue(kClassKey + "\\ProgID"), "AddIn.Remitra");
    EXPECT_EQ(ClassesValue(kClassKey + "\\InprocServer32"), Library::Path());
    EXPECT_EQ(ClassesValue(kClassKey + "\\InprocServer32", "ThreadingModel"), std::nullopt);
    EXPECT_EQ(ClassesValue(kClassKey + "\\Control"), "");
    EXPECT_EQ(ClassesValue(kClassKey + "\\MiscStatus\\1"), "1024");
    EXPECT_EQ(ClassesValue(kClassKey + "\\ToolboxBitmap32"), Library::Path() + ",1");
    EXPECT_EQ(ClassesValue(kInterfaceKey), "IRemitra");
    const std::string typeLibKey = "TypeLib\\" + ClassesValue(kClassKey + "\\TypeLib").value();
    {
        TComPtr<ITypeLib> types;
        ASSERT_EQ(LoadRegTypeLib(LIBID_Remitra1C, 1, 0, 0x419, types.Put()), S_OK);
        for (const IID& id : {IID_IRemitra, IID_IRemitraEvents, IID_IProviders, IID_IPinPayDelegate}) {
            TComPtr<ITypeInfo> type;
            EXPECT_EQ(types->GetTypeInfoOfGuid(id, type.Put()), S_OK);
        }
    }

    // The fixture then removes it a second time, which must succeed too.
    EXPECT_EQ(Registration::Unregister(), 0u);
    for (const std::string& key : {std::string("AddIn.Remitra"), kClassKey, kInterfaceKey, typeLibKey}) {
        EXPECT_FALSE(TRegistry(HKEY_CLASSES_ROOT).KeyExists(key)) << key;
    }
}

TEST(Registration, LetsVBScriptAndJScriptUseTheDriver) {
    const Registration registration;
    const std::string expected = "-1019 Неверное значение в свойстве <Sum>\r\n1250 -2005\r\n";
    EXPECT_EQ(RunScript("test.vbs", R"(
        Set driver = CreateObject("AddIn.Remitra")
        driver.Sum = 12.5
        driver.sum = -1
        WScript.Echo driver.ResultCode & " " & driver.ResultDescription
        Set driver.RemitraEvents = Nothing
        If driver.ResultCode = 0 Then WScript.Echo driver.Sum * 100 & " " & driver.OnLineAuthorization()
    )"),
              expected);
    EXPECT_EQ(RunScript("test.js", R"(
        var driver = new ActiveXObject("AddIn.Remitra");
        driver.Sum = 12.5;
        driver.Sum = -1;
        WScript.Echo(driver.ResultCode + " " + driver.ResultDescription);
        WScript.Echo(driver.Sum * 100 + " " + driver.OnLineAuthorization());
    )"),
              expected);
}
