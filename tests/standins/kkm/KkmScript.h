// What our KKM.dll answers, and what it has been asked. It takes this from the program that loaded it, through the
// export CurrentKkmScript; in a program without one it approves everything and records nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct KkmPrinterCall {
    std::uint8_t Result;
    std::vector<std::string> Lines;
};

struct KkmScript {
    std::uint8_t SetComResult = 1;
    std::uint8_t TestStatus = 0;
    std::uint8_t ShiftOpen = 1;
    std::uint8_t OpenOrCloseStatus = 0;
    std::uint8_t OperationStatus = 0;
    // The answer record: its status bytes, and texts by number from 1 (a text of 128 bytes or more fills the
    // caller's buffer, without a zero).
    std::uint8_t Status = 128;
    std::uint8_t Extended = 0;
    std::map<int, std::string> Texts = {
        {2, "427600******1234"}, {4, "000777"},       {5, "31.12.2009 23:59:07"}, {6, "T-01"}, {7, "EXTRA"},
        {8, "A1B2C3"},           {10, "  ОДОБРЕНО  "}};
    // CAPS_PayOperation's own result, which says nothing of the answer: ours gives neither 0 nor 128 with it.
    std::uint8_t PayResult = 0xEE;
    // Without it, CAPS_PayOperation leaves the answer record as the caller handed it.
    bool WritesAnswer = true;
    // Each call of CAPS_Printer takes the next; with none left it gives 1 and no lines.
    std::vector<KkmPrinterCall> Printer = {{0,
                                            {"\x0E"
                                             "ПТС",
                                             "ОДОБРЕНО\n"}},
                                           {1,
                                            {"\x0B\x02xy"
                                             "СПАСИБО"}}};
    // Also when the answer's status says there is nothing to print.
    size_t PrinterNext = 0;

    // "SetComParams 3 115200", "Test", "GetCfgData", "OpenOrClose 1", "PayOperation 32 amount|empty|track|reference",
    // "Operation 84", "Printer 129" with the line count that it was handed.
    std::vector<std::string> Calls;
};
