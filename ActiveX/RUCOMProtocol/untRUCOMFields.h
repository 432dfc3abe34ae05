// The texts of the Rucom terminal's fields and of its journal, as the driver reads and writes them. The terminal has
// acted by the time that they are read: nothing here fails.
#pragma once

#include <string>
#include <vector>

// The bytes that hexadecimal digits stand for, trimmed; a text of other characters as it came.
std::string DecodedHex(const std::string& hex);
// 0 for a text that is no number.
double FromMinorUnits(const std::string& minorUnits);
// The locale's texts of "YYMMDD" and "HHMMSS". Parts that are no numbers count as the first of the month or as
// midnight; an empty or impossible moment is the present one.
std::string DateText(const std::string& yymmdd);
std::string TimeText(const std::string& hhmmss);
// The first day of the month "YYMM"; empty for an impossible one.
std::string ExpiryText(const std::string& yymm);

// For a refund or cancellation: the original's moment, its sequence number in six digits, and its operation code.
std::string OriginalTransaction(const std::string& referenceNumber);
// The lines of the records of an uploaded journal, up to the first line that is no record.
std::vector<std::string> JournalLines(const std::string& journal, int width);
