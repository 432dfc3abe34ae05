// An outside library that changes the FPU's state whenever it runs.
#include <windows.h>

#include <xmmintrin.h>

namespace {

void RoundTowardZero() {
    const unsigned short controlWord = 0x0F7F;
    asm volatile("fldcw %0" : : "m"(controlWord));
    _MM_SET_ROUNDING_MODE(_MM_ROUND_TOWARD_ZERO);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, void*) {
    RoundTowardZero();
    return TRUE;
}

extern "C" int Add(int left, int right) {
    RoundTowardZero();
    return left + right;
}

extern "C" void __stdcall Subtract(int* from, int amount) {
    RoundTowardZero();
    *from -= amount;
}
