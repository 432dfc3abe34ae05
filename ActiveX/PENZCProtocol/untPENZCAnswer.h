// The answer file mm.res that the Penza-Card program leaves.
#pragma once

#include <string>

// The response code: the first line's first four characters, without blanks; empty for an empty file.
std::string PENZCResponseCode(const std::string& answer);
