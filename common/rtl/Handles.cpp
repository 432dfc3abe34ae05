#include "common/rtl/Handles.h"

// The linker's name for the first byte of the module; with it the library needs no DllMain.
extern "C" IMAGE_DOS_HEADER __ImageBase;

HMODULE ThisModule() {
    return reinterpret_cast<HMODULE>(&__ImageBase);
}
