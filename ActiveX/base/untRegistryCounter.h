// A number or a text that a protocol keeps between runs, as one value under a key of the current user.
#pragma once

#include <string>

#include "common/KmxRegistry.h"

// Runs from `min` to `max` and round again. A change is on disk before the request that uses it goes out; when it
// cannot be stored, EDriverError says so.
class TRegistryCounter {
public:
    // Starts at `min` when nothing is stored, so a new counter's first Next gives min + 1.
    TRegistryCounter(std::string keyPath, std::string valueName, int min, int max);
    ~TRegistryCounter();

    int Value() const { return value_; }
    int Next();
    void Reset();
    void Save();

private:
    std::string keyPath_;
    std::string valueName_;
    int min_;
    int max_;
    int value_;
    TZulRegistry registry_;
};

class TRegistryValue {
public:
    TRegistryValue(const std::string& keyPath, std::string valueName);

    const std::string& GetValue() const { return value_; }
    void SetValue(std::string value);

private:
    TZulRegistry registry_;
    std::string valueName_;
    std::string value_;
};
