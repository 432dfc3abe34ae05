#include "ActiveX/base/untFileHelpers.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Paths.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Sandbox.h"

TEST(FileHelpers, AnAnswerHeldOpenByAnotherIsReadOnceItLetsGoAndStaysWhenItNeverDoes) {
    const std::string answer = TestFolder() + "answer.out";
    WriteStrToFile(answer, "APPROVED");
    const struct {
        DWORD Share;
        DWORD HeldMs;
        bool Read;
    } cases[] = {
        // A scanner that lets others read and delete, then one that lets nobody in for a second.
        {FILE_SHARE_READ | FILE_SHARE_DELETE, INFINITE, true},
        {0, 1000, true},
        {0, INFINITE, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.HeldMs);
        const HeldFile holder(answer, row.Share, row.HeldMs);
        ASSERT_TRUE(holder.Held());
        const DWORD start = GetTickCount();
        if (row.Read) {
            EXPECT_EQ(ReadWholeFile(answer), "APPROVED");
        } else {
            try {
                ReadWholeFile(answer, 1000);
                ADD_FAILURE() << "read";
            } catch (const EOSError& error) {
                EXPECT_EQ(error.ErrorCode, ERROR_SHARING_VIOLATION);
            }
            EXPECT_GE(GetTickCount() - start, 1000u);
            EXPECT_TRUE(FileExists(answer));
        }
    }

    // What is not there is not waited for.
    const DWORD start = GetTickCount();
    EXPECT_THROW(ReadWholeFile(TestFolder() + "none.out"), EOSError);
    EXPECT_LT(GetTickCount() - start, 1000u);
}
