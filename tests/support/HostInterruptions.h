// What a host's timer might call in the middle of one of the driver's calls, for the tests that show it refused.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/Driver.h"

// Each call that would start, change or select an operation, a device or a setting, with the ResultCode that it gave.
// The preparation and the operation come first, as a second press of "pay" would make them.
std::vector<std::pair<std::string, int>> InterruptDriver(Driver& driver);

// Fails unless every call of InterruptDriver was refused.
void ExpectAllRefused(const std::vector<std::pair<std::string, int>>& calls);
