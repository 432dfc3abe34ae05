// The lines of the PTS terminal's printer stream, which hold the printer's control codes.
#pragma once

#include <string>
#include <string_view>

// Some codes are dropped, one drops what its next byte counts, and a line feed ends the line.
std::string CleanPrinterLine(std::string_view line);
