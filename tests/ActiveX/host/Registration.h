// Registers the test's copy of the library with regsvr32 for as long as it lives. All tests share HKEY_CLASSES_ROOT,
// so those that need the registration take turns.
#pragma once

#include <string>

#include "common/rtl/Handles.h"

class Registration {
public:
    Registration();
    ~Registration();

    // The exit code of regsvr32.
    static DWORD Unregister();

private:
    TKernelHandle turn_;
};
