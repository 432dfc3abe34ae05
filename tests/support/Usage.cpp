#include "tests/support/Usage.h"

#include <vector>

#include "common/rtl/Handles.h"

namespace {

int HeapBytes() {
    int bytes = 0;
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
    GetProcessHeaps(heaps.size(), heaps.data());
    for (HANDLE heap : heaps) {
        HeapLock(heap);
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
        }
        HeapUnlock(heap);
    }
    return bytes;
}

// Free values are given out again, so a long gap is the end of the table.
int KernelHandles() {
    constexpr DWORD kStep = 4, kGap = 4096;
    int count = 0;
    for (DWORD handle = kStep, last = 0, flags; handle < last + kGap; handle += kStep) {
        if (!GetHandleInformation(ULongToHandle(handle), &flags)) continue;
        ++count;
        last = handle;
    }
    return count;
}

int FreeThreadSlots() {
    std::vector<DWORD> slots;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) slots.push_back(slot);
    for (DWORD slot : slots) TlsFree(slot);
    return slots.size();
}

// Wine takes the low word of a GDI or USER handle for the whole of it, so that every one can be tried.
int CountShortHandles(int step, auto exists) {
    int count = 0;
    for (DWORD handle = step; handle <= MAXWORD; handle += step) count += exists(ULongToHandle(handle));
    return count;
}

bool IsMenuOrIcon(HANDLE handle) {
    ICONINFO icon{};
    const bool found = IsMenu(static_cast<HMENU>(handle)) || GetIconInfo(static_cast<HICON>(handle), &icon);
    const TOwner<HBITMAP, DeleteObject> mask(icon.hbmMask), colour(icon.hbmColor);
    return found;
}

int WindowsUnder(HWND parent) {
    int count = 0;
    for (HWND window = nullptr; (window = FindWindowExA(parent, window, nullptr, nullptr));) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) count += 1 + WindowsUnder(window);
    }
    return count;
}

}  // namespace

Usage MeasureUsage() {
    return {
        .HeapBytes = HeapBytes(),
        .Handles = KernelHandles(),
        .ThreadSlots = -FreeThreadSlots(),
        .GdiObjects = CountShortHandles(1, [](HANDLE handle) { return GetObjectType(handle) != 0; }),
        .MenusAndIcons = CountShortHandles(2, IsMenuOrIcon),
        .Windows = WindowsUnder(GetDesktopWindow()) + WindowsUnder(HWND_MESSAGE),
    };
}
