#include "ActiveX/exchange/untDbfTable.h"

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untExchFile.h"
#include "common/rtl/Text.h"

namespace {

constexpr int kVersionWithoutMemo = 0x03;
constexpr int kCodePage1251 = 0xC9;
constexpr int kDescriptorSize = 32;  // The table's and each field's.
constexpr char kEndOfHeader[] = "\x0D";
constexpr char kEndOfFile[] = "\x1A";
constexpr char kNotDeleted[] = " ";

void WriteValue(TExchFile& record, const TDbfField& field, const TDbfTable::TValue& value) {
    switch (field.Type) {
        case TDbfField::TType::Text: record.WriteStr(std::get<std::string>(value), field.Width); break;
        case TDbfField::TType::Number:
            if (std::holds_alternative<std::monostate>(value)) {
                record.WriteStr({}, field.Width);
            } else {
                const auto* wide = std::get_if<std::int64_t>(&value);
                record.WriteInt(wide ? *wide : std::get<int>(value), field.Width, ' ');
            }
            break;
        case TDbfField::TType::Date: record.WriteBuf(FormatDateTime("yyyymmdd", std::get<TDateTime>(value))); break;
    }
}

}  // namespace

TDbfTable::TDbfTable(const std::string& fileName, std::span<const TDbfField> fields)
    : file_(fileName, CREATE_ALWAYS, GENERIC_WRITE, FILE_SHARE_READ), fields_(fields) {
    file_.WriteBufferChecked(Header() + kEndOfFile);
}

void TDbfTable::Append(const std::vector<TValue>& values) {
    TExchFile record;
    record.WriteBuf(kNotDeleted);
    for (size_t i = 0; i < fields_.size(); ++i) WriteValue(record, fields_[i], values.at(i));
    const std::string bytes = record.Done();

    file_.Seek(Header().size() + std::int64_t{recordCount_} * bytes.size(), FILE_BEGIN);
    file_.WriteBufferChecked(bytes + kEndOfFile);
    ++recordCount_;
    file_.Seek(0, FILE_BEGIN);
    file_.WriteBufferChecked(Header());
}

std::string TDbfTable::Header() const {
    int recordSize = 1;
    for (const TDbfField& field : fields_) recordSize += field.Width;
    const TDateTime today = Now();

    TExchFile header;
    const auto write = [&](int value, size_t size) { header.WriteBuf(IntToBytes(value, size)); };
    const auto reserve = [&](int size) { header.WriteStr({}, size, '\0'); };
    for (const int byte : {kVersionWithoutMemo, today.Year - 1900, today.Month, today.Day}) write(byte, 1);
    write(recordCount_, 4);
    write(kDescriptorSize * (1 + fields_.size()) + 1, 2);
    write(recordSize, 2);
    reserve(17);
    write(kCodePage1251, 1);
    reserve(2);
    for (const TDbfField& field : fields_) {
        header.WriteStr(AnsiUpperCase(field.Name), 11, '\0');
        write(static_cast<char>(field.Type), 1);
        reserve(4);
        write(field.Width, 1);
        reserve(15);
    }
    header.WriteBuf(kEndOfHeader);
    return header.Done();
}
