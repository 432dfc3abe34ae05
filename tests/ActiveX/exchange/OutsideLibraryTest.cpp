/*
 * Loads a real DLL, copied into a test folder, through TOutsideLibrary and checks its exports, its
 * unloading and the floating-point state around these steps. LoadOnce fills an optional and reuses
 * it; LoadQuietly returns false and logs where LoadOnce throws.
 */
#include <xmmintrin.h>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/exchange/untOutsideLibrary.h"
#include "common/rtl/Paths.h"
#include "tests/support/OwnLog.h"
#include "tests/support/Sandbox.h"

using testing::HasSubstr;

namespace {

// The base class loads the DLL before these members look up their exports. A missing Required
// export throws; a missing Optional one tests as false.
struct Library : TOutsideLibrary {
    explicit Library(const std::string& folder) : TOutsideLibrary(folder + "unruly.dll") {}

    TExport<int(int, int)> Add = Required("Add");
    TExport<void __stdcall(int*, int)> Subtract = Optional("Subtract");
    TExport<int(int, int)> Multiply = Optional("Multiply");
};

struct NewerLibrary : Library {
    using Library::Library;

    // The DLL has no Divide, so this throws after the whole of Library is built, and the unwinding
    // has to unload the module.
    TExport<int(int, int)> Divide = Required("Divide");
};

std::string InstallLibrary() {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    // The Cyrillic name makes the load go through a path outside ASCII.
    const std::string folder = TestFolder("Банк");
    EXPECT_TRUE(CopyFileA((ExtractFilePath(program) + "unruly.dll").c_str(), (folder + "unruly.dll").c_str(), FALSE));
    return folder;
}

std::pair<unsigned, unsigned> FpuState() {
    unsigned short controlWord;
    asm volatile("fnstcw %0" : "=m"(controlWord));
    return {controlWord, _mm_getcsr() & ~_MM_EXCEPT_MASK};
}

}  // namespace

TEST(OutsideLibrary, LoadsOnceAndKeepsTheFpuState) {
    const std::string folder = InstallLibrary();
    const auto state = FpuState();
    std::optional<Library> library;
    LoadOnce(library, folder);
    EXPECT_EQ(FpuState(), state);

    // This folder is not the one the DLL was copied to: the library already held is returned and
    // the path is not used.
    EXPECT_EQ(LoadOnce(library, "C:\\elsewhere\\").Add(2, 3), 5);
    int balance = 10;
    library->Subtract(&balance, 4);
    EXPECT_EQ(balance, 6);
    EXPECT_FALSE(library->Multiply);
    EXPECT_EQ(FpuState(), state);

    library.reset();
    EXPECT_FALSE(GetModuleHandleA("unruly.dll"));
    EXPECT_EQ(FpuState(), state);
}

TEST(OutsideLibrary, AFailedLoadLeavesNothingLoaded) {
    const OwnLog log;
    std::optional<NewerLibrary> newer;
    EXPECT_THAT(
        [&] { LoadOnce(newer, InstallLibrary(), " (банк:%s)"); },
        Raises<EErrorDrv>("Ошибка работы с внешней библиотекой (банк:" + SysErrorMessage(ERROR_PROC_NOT_FOUND) + ")"));
    EXPECT_FALSE(newer);
    EXPECT_FALSE(GetModuleHandleA("unruly.dll"));

    // The copy beside the program must not be found.
    std::optional<Library> library;
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    EXPECT_THAT([&] { LoadOnce(library, ""); }, Raises<EErrorDrv>("Ошибка работы с внешней библиотекой"));
    EXPECT_FALSE(LoadQuietly(library, TestFolder(), "Error loading: "));
    EXPECT_THAT(log.Text(), HasSubstr("Error loading: " + SysErrorMessage(ERROR_MOD_NOT_FOUND)));
    // A failed load leaves the optional empty, and it can still be filled.
    EXPECT_TRUE(LoadQuietly(library, InstallLibrary(), ""));
}
