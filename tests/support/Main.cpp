// The entry point of every test program.
#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <cstdio>

#include "common/KmxHex.h"
#include "common/rtl/Com.h"
#include "common/rtl/Text.h"
#include "tests/support/Sandbox.h"

namespace {

// GoogleTest prints a Russian letter as "\xE0"; this gives it back, in UTF-8.
std::string Readable(std::string_view text) {
    std::string ansi;
    while (!text.empty()) {
        // Only codes C0 to FF are turned back, where the Cyrillic code page has its letters from А
        // to я; other escapes stay as printed.
        const bool letter = text.size() >= 4 && text.starts_with("\\x") && text[2] >= 'C' && text[2] <= 'F' &&
                            std::isxdigit(static_cast<unsigned char>(text[3]));
        // For "\xE0" the four characters go and the single byte E0 is added.
        ansi += letter ? HexToBinStr(text.substr(2, 2)).front() : text.front();
        text.remove_prefix(letter ? 4 : 1);
    }
    return EncodeText(AnsiToWide(ansi), CP_UTF8);
}

class Printer : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed()) return;
        std::printf("%s:%d: %s\n", result.file_name() ? result.file_name() : "", result.line_number(),
                    Readable(result.message()).c_str());
        std::fflush(stdout);
    }

    void OnTestEnd(const testing::TestInfo& test) override {
        const char* verdict = test.result()->Failed() ? "FAILED " : test.result()->Skipped() ? "SKIPPED" : "  OK   ";
        std::printf("[  %s ] %s.%s\n", verdict, test.test_suite_name(), test.name());
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Text mode would write each "\n" as "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    testing::InitGoogleTest(&argc, argv);
    auto& listeners = testing::UnitTest::GetInstance()->listeners();
    // Release gives the default printer back to the caller, who must delete it; left in the list,
    // it would report each test a second time.
    delete listeners.Release(listeners.default_result_printer());
    listeners.Append(new Printer);
    // GoogleTest calls the listeners in reverse at the end of a test, so Sandbox cleans up before
    // Printer gives its verdict.
    listeners.Append(new Sandbox);

    OleInitialize(nullptr);
    const int status = RUN_ALL_TESTS();
    OleUninitialize();
    return status;
}
