// The loaded library's own tables.
#pragma once

#include "common/rtl/Text.h"
#include "tests/support/Driver.h"

struct Image {
    template <class T>
    const T* At(DWORD offset) const {
        return reinterpret_cast<const T*>(Base + offset);
    }
    template <class T>
    const T* Directory(int index) const {
        const auto* headers = At<IMAGE_NT_HEADERS>(At<IMAGE_DOS_HEADER>(0)->e_lfanew);
        return At<T>(headers->OptionalHeader.DataDirectory[index].VirtualAddress);
    }

    std::vector<std::string> Imports() const {
        std::vector<std::string> names;
        for (auto* entry = Directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT); entry->Name; ++entry) {
            names.push_back(AnsiUpperCase(At<char>(entry->Name)));
        }
        return names;
    }

    const char* Base = reinterpret_cast<const char*>(GetModuleHandleA(Library::Path().c_str()));
};

// Keeps Windows' own libraries loaded, so that what they leave behind at unload is not put down to ours.
inline std::vector<TLibraryHandle> HoldImports() {
    const Library library;
    std::vector<TLibraryHandle> held;
    for (const std::string& name : Image().Imports()) held.emplace_back(LoadLibraryA(name.c_str()));
    return held;
}
