// What our ArcCom.dll answers, and what it has been asked. It takes this from the program that loaded it, through
// the export CurrentArcComScript; in a program without one it approves everything and records nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ArcComScript {
    std::uint32_t Result = 0;
    // Texts written into the record at these offsets, as they stand (a text that fills its field has no zero).
    std::map<size_t, std::string> Fields = {{72, "  427600******1234  "},
                                            {227, "T0000001"},
                                            {236, " 000123456789"},
                                            {249, "A1B2C3"},
                                            {258, "00"},
                                            {262, "VISA"},
                                            {342, "311209"},
                                            {349, "235907"},
                                            {586, "ОДОБРЕНО"}};
    // What goes into cheq.out beside the library; nothing leaves the folder as it is.
    std::optional<std::string> Slip = "ARCUS\r\nОДОБРЕНО";

    // Each record as it came.
    std::vector<std::string> Records;
};
