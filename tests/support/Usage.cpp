/*
 * Takes stock of what the process holds at one moment: heap memory, kernel handles, thread slots,
 * GDI objects, menus, icons and windows. Most figures come from trying or walking every candidate,
 * and the probes give back what they take, so that two measurements can be compared.
 */
#include "tests/support/Usage.h"

#include <vector>

#include "common/rtl/Handles.h"

namespace {

int HeapBytes() {
    int bytes = 0;
    // The first call only returns the number of heaps, which sizes the list for the second.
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
void ForEachKernelHandle(auto&& take) {
    constexpr DWORD kStep = 4, kGap = 4096;
    // Handle values are multiples of 4. If the last one found is 400, the scan goes on up to 4492
    // before it ends.
    for (DWORD handle = kStep, last = 0, flags; handle < last + kGap; handle += kStep) {
        if (!GetHandleInformation(ULongToHandle(handle), &flags)) continue;
        take(handle);
        last = handle;
    }
}

int KernelHandles() {
    int count = 0;
    ForEachKernelHandle([&](DWORD) { ++count; });
    return count;
}

std::string TypeOfHandle(HANDLE handle) {
    using QueryObject = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
    constexpr int kObjectTypeInformation = 2;
    // A counted UTF-16 name at the start, its characters after the rest of the record.
    alignas(8) char record[1024] = {};
    if (!query || query(handle, kObjectTypeInformation, record, sizeof record, nullptr) < 0) return "?";
    // The length is in bytes: 8 for "File", which gives 4 characters.
    const auto length = *reinterpret_cast<const USHORT*>(record);
    // Two 16-bit lengths come before the pointer, which puts it at offset 4 in a 32-bit process.
    const auto* const name = *reinterpret_cast<const wchar_t* const*>(record + 4);
    return std::string(name, name + length / sizeof(wchar_t));
}

int FreeThreadSlots() {
    std::vector<DWORD> slots;
    // Windows does not tell how many slots are free, so all are taken and then returned; meanwhile
    // a TlsAlloc on another thread would fail.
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
    // GetIconInfo creates copies of both bitmaps for its caller; left undeleted, they would add to
    // the GDI objects with each measurement.
    const TOwner<HBITMAP, DeleteObject> mask(icon.hbmMask), colour(icon.hbmColor);
    return found;
}

int WindowsUnder(HWND parent) {
    int count = 0;
    for (HWND window = nullptr; (window = FindWindowExA(parent, window, nullptr, nullptr));) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        // A window of another process is skipped together with its children.
        if (process == GetCurrentProcessId()) count += 1 + WindowsUnder(window);
    }
    return count;
}

}  // namespace

std::map<unsigned, std::string> KernelHandleTypes() {
    std::map<unsigned, std::string> types;
    ForEachKernelHandle([&](DWORD handle) { types[handle] = TypeOfHandle(ULongToHandle(handle)); });
    return types;
}

// Free slots are negated so that a growing figure means more use everywhere: 1000 free give -1000,
// and one slot kept gives -999.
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
