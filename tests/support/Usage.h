// What the process holds. All of it is counted by hand, because Wine's own counters read 0.
#pragma once

#include <map>
#include <string>

struct Usage {
    int HeapBytes = 0;
    int Handles = 0;
    int ThreadSlots = 0;
    int GdiObjects = 0;
    int MenusAndIcons = 0;
    // With the hidden ones, the children and those that only take messages.
    int Windows = 0;
};

Usage MeasureUsage();

// Each kernel handle of the process, by its value, with the name of its type ("Event", "File"...): where a count of
// handles grew, what the new ones are.
std::map<unsigned, std::string> KernelHandleTypes();
