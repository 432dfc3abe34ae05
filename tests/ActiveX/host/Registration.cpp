/*
 * Runs regsvr32 on the test's library under a named mutex, taken before registering and released
 * after unregistering, so that holders in different processes do not overlap.
 */
#include "tests/ActiveX/host/Registration.h"

#include "common/KmxFileUtils.h"
#include "tests/support/Driver.h"

namespace {

DWORD Regsvr32(const std::string& options) {
    const auto process =
        RunProgram("C:\\windows\\system32\\regsvr32.exe", options + ' ' + Library::Path(), true, SW_HIDE);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.Get(), &code);
    return code;
}

}  // namespace

Registration::Registration() : turn_(CreateMutexA(nullptr, FALSE, "RemitraTests.Registration")) {
    // The wait also ends if an earlier holder died without releasing the mutex, so a crashed test
    // does not block the rest.
    WaitForSingleObject(turn_.Get(), INFINITE);
    EXPECT_EQ(Regsvr32("/s"), 0u);
}

Registration::~Registration() {
    EXPECT_EQ(Unregister(), 0u);
    ReleaseMutex(turn_.Get());
}

DWORD Registration::Unregister() {
    return Regsvr32("/s /u");
}
