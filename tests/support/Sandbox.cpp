/*
 * Gives the running test a folder and a registry key under one generated name, and removes both
 * when it ends. OnTestStart sets the shared `folder` that TestFolder hands out, so no path is
 * available before the first test starts. OnTestEnd builds the same name again, which works
 * because it depends only on the process and the current test.
 */
#include "tests/support/Sandbox.h"

#include <filesystem>

#include "common/KmxFileStream.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Registry.h"
#include "common/rtl/Text.h"

namespace {

std::string folder;

// A crashed test may have left things behind under the same process id.
std::string UniqueName() {
    static const std::string process = Format("%x-%x", GetCurrentProcessId(), GetTickCount());
    return Format("RemitraTests\\%s-%d", process, testing::UnitTest::GetInstance()->current_test_info()->line());
}

}  // namespace

const std::string& TestFolder() {
    return folder;
}

std::string TestFolder(std::string_view name) {
    const std::string path = folder + std::string(name) + '\\';
    EXPECT_TRUE(ForceDirectories(path)) << path;
    return path;
}

std::string FileContent(const std::string& path) {
    if (!FileExists(path)) return {};
    TKmxFileStream file(path, OPEN_EXISTING, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    std::string content(file.Seek(0, FILE_END), '\0');
    file.Seek(0, FILE_BEGIN);
    // The file may have changed since its size was taken, so the content is cut to what was really
    // read.
    content.resize(file.Read(content.data(), content.size()));
    return content;
}

void Sandbox::OnTestStart(const testing::TestInfo&) {
    folder = "C:\\" + UniqueName() + '\\';
    ASSERT_TRUE(ForceDirectories(folder));
    TOwner<HKEY, RegCloseKey> hive;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, UniqueName().c_str(), hive.Put()), ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, hive.Get()), ERROR_SUCCESS);
}

void Sandbox::OnTestEnd(const testing::TestInfo&) {
    // The name is relative to the real HKEY_CURRENT_USER, so the override has to end before the
    // key can be deleted.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    TRegistry().DeleteKey(UniqueName());
    std::error_code ignored;
    std::filesystem::remove_all(AnsiToWide(folder), ignored);
}
