#include "ActiveX/base/untExchFile.h"

#include "ActiveX/base/untFieldValues.h"
#include "common/KmxHex.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

TDateTime Converted(std::string_view layout, std::string_view digits) {
    const auto moment = MomentFromDigits(layout, digits);
    if (!moment) throw EConvertError(Format("\"%s\" не является датой или временем", digits));
    return *moment;
}

}  // namespace

std::string TRecordField::ReadRaw(std::string_view record) const {
    return Position <= record.size() ? std::string(record.substr(Position - 1, Width)) : std::string();
}

std::string TRecordField::Read(std::string_view record) const {
    return TrimRight(ReadRaw(record));
}

void TRecordField::Write(std::string& record, std::string_view text) const {
    const size_t width = ReadRaw(record).size();
    if (width > 0) record.replace(Position - 1, width, PadRight(std::string(text), ' ', width));
}

void TExchFile::WriteStr(std::string_view text, int width, char pad) {
    record_ += PadRight(std::string(text), pad, width);
}

void TExchFile::WriteInt(std::int64_t value, int width, char pad) {
    const std::string digits = std::to_string(value);
    if (std::ssize(digits) > width) throw std::range_error("Число вне допустимого диапазона");
    record_ += PadLeft(digits, pad, width);
}

void TExchFile::WriteExpDate(std::string_view date) {
    record_ += FormatDateTime("yymm", StrToDate(date));
}

void TExchFile::WriteDate(std::string_view date) {
    record_ += FormatDateTime("ddmmyy", StrToDate(date));
}

void TExchFile::WriteTime(std::string_view time) {
    record_ += FormatDateTime("hhnnss", StrToTime(time));
}

void TExchFile::WriteBCD(std::string_view digits, int byteCount) {
    record_ += HexToBufferRight(digits, byteCount);
}

void TExchFile::WriteCheckChar() {
    unsigned check = 0;
    for (size_t i = 0; i < record_.size(); ++i) check ^= i % 7 | static_cast<unsigned char>(record_[i]);
    record_ += static_cast<char>((check & 0x3F) | 0x30);
}

std::string TExchFileReader::ReadBuf(size_t count) {
    if (record_.empty()) return {};
    std::string bytes = position_ < record_.size() ? record_.substr(position_, count) : std::string();
    Skip(count);
    return bytes;
}

std::string TExchFileReader::ReadStr(size_t count) {
    return TrimRight(ReadBuf(count));
}

int TExchFileReader::ReadInt(size_t count) {
    return StrToInt(Trim(ReadBuf(count)));
}

std::int64_t TExchFileReader::ReadInt64(size_t count) {
    return StrToInt64(Trim(ReadBuf(count)));
}

std::string TExchFileReader::ReadDateDMY() {
    return DateToStr(Converted("ddmmyy", ReadBuf(6)));
}

std::string TExchFileReader::ReadDateYMD() {
    return DateToStr(Converted("yymmdd", ReadBuf(6)));
}

std::string TExchFileReader::ReadTime() {
    return TimeToStr(Converted("hhnnss", ReadBuf(6)));
}

std::string TExchFileReader::ReadDelimited(std::string_view delimiter) {
    size_t end = record_.find(delimiter, position_);
    if (end == std::string::npos) end = record_.find(kLineBreak, position_);
    if (end == std::string::npos) return {};
    std::string field = ReadBuf(end - position_);
    Skip(delimiter.size());
    return field;
}

int TExchFileReader::ReadDelimitedInt(std::string_view delimiter) {
    return StrToInt(ReadDelimited(delimiter));
}
