// Writes a dBase IV table without memos or indexes. After every record the file is whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/KmxFileStream.h"
#include "common/rtl/DateTime.h"

struct TDbfField {
    enum class TType : char { Text = 'C', Number = 'N', Date = 'D' };

    std::string_view Name;
    TType Type;
    int Width;
};

class TDbfTable {
public:
    // A number of 64 bits for the wide fields; monostate for a blank one.
    using TValue = std::variant<std::string, int, std::int64_t, TDateTime, std::monostate>;

    // Replaces a file of that name. The fields must outlive the table.
    TDbfTable(const std::string& fileName, std::span<const TDbfField> fields);

    // One value for each field. A text that is too long is cut; a number that is too wide fails the record.
    void Append(const std::vector<TValue>& values);

private:
    std::string Header() const;

    TKmxFileStream file_;
    std::span<const TDbfField> fields_;
    int recordCount_ = 0;
};
