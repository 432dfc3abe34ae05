// What every fuzz target shares: the entry that libFuzzer calls, a check that stops the run with its reason, and the
// failures that count as the driver's own. Any other exception leaves the target, and libFuzzer reports it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ActiveX/base/untErrors.h"

#define FUZZ_TARGET(bytes)                                                         \
    void FuzzOne(std::string_view bytes);                                          \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) { \
        FuzzOne({reinterpret_cast<const char*>(data), size});                      \
        return 0;                                                                  \
    }                                                                              \
    void FuzzOne(std::string_view bytes)

#define EXPECT(condition)                                                                 \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)

// Runs `parse`; true when it ended without a failure, false when it failed as the driver fails: with EErrorDrv or a
// std::runtime_error (EConvertError, EAbort and the like). A std::logic_error, such as std::out_of_range, is a fault.
template <class Parse>
bool Parses(Parse&& parse) {
    try {
        parse();
        return true;
    } catch (const EErrorDrv&) {
        return false;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Hands out an input's bytes as a port would, and throws at its end as a port that falls silent does.
class TLine {
public:
    explicit TLine(std::string_view bytes) : bytes_(bytes) {}

    char Byte() {
        if (bytes_.empty()) throw std::runtime_error("silent");
        const char byte = bytes_.front();
        bytes_.remove_prefix(1);
        return byte;
    }

    std::string Bytes(size_t count) {
        if (count > bytes_.size()) throw std::runtime_error("silent");
        std::string taken(bytes_.substr(0, count));
        bytes_.remove_prefix(count);
        return taken;
    }

    std::string_view Rest() const { return bytes_; }

private:
    std::string_view bytes_;
};
