// For tests that call the driver's classes directly.
#pragma once

#include <functional>

#include "ActiveX/base/untErrors.h"

// The result code that a host would get from the step.
inline int CodeOf(const std::function<void()>& step) try {
    step();
    return kResultOk;
} catch (const std::exception& failure) {
    return ExceptionToDriverError(failure, false).Code;
}
