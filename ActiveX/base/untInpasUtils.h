// The tag strings in which INPAS terminal software hands over named values, above all the lines that the bank wants on
// the slip: records of a tag name, a label and a value, joined by "~", as in "0xDF^Терминал^00012345~0xE1^^Visa".
// A value runs to the end of its record and may hold "^" itself; nothing is escaped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/rtl/StringList.h"

struct TInpasRecord {
    std::string Name;
    std::string Label;  // May be empty.
    std::string Value;
};

// Nothing for a text with fewer than two "^", which is no record.
std::optional<TInpasRecord> InpasSplitRecord(std::string_view record);

// A line a record: its label, or its name where the label is empty, then "^" and its value, for the slip's table of
// two columns.
TStringList InpasListFields(std::string_view text);

// The value of the first record of that name, whose Latin letters match in any case; empty when there is none.
std::string InpasFieldValue(std::string_view text, std::string_view name);
