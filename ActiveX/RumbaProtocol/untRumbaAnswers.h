// The texts that the hotel configuration's procedures answer with: fields separated by commas, texts in double quotes,
// numbers with a point.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A comma inside double quotes belongs to the field; the quotes themselves are dropped.
std::vector<std::string> SplitRumbaFields(std::string_view line);

struct TRumbaCard {
    double Used = 0;
    bool Blocked = false;
    std::string BlockReason;
    double Limit = 0;
    std::string Currency;
};

struct TRumbaGuest {
    std::string Name;
    std::string Room;
    std::string Currency;
};

// A field that does not convert throws EConvertError; a missing one reads as empty.
TRumbaCard ReadRumbaCard(std::string_view answer);
// One guest a line; empty lines are skipped.
std::vector<TRumbaGuest> ReadRumbaGuests(std::string_view answer);
