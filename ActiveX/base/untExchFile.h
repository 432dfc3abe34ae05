// Records of fixed-width fields, written and read by position or in the order of their layout. Dates and times go in
// and come out as the locale's text; a field that does not convert throws EConvertError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One row of a record's layout. It never reaches outside the record: beyond its end a field is short or empty.
struct TRecordField {
    size_t Position;  // From 1, as the banks' layouts count.
    size_t Width;

    std::string ReadRaw(std::string_view record) const;
    // Without trailing blanks.
    std::string Read(std::string_view record) const;
    // Left-aligned and filled with blanks; a longer text is cut.
    void Write(std::string& record, std::string_view text) const;
};

class TExchFile {
public:
    // Left-aligned; a longer text is cut.
    void WriteStr(std::string_view text, int width, char pad = ' ');
    // Right-aligned; a number that is too wide throws, for a cut one would be another number.
    void WriteInt(std::int64_t value, int width, char pad);
    void WriteExpDate(std::string_view date);  // YYMM
    void WriteDate(std::string_view date);     // DDMMYY
    void WriteTime(std::string_view time);     // HHMMSS
    // Two digits a byte, right-aligned.
    void WriteBCD(std::string_view digits, int byteCount);
    void WriteBuf(std::string_view bytes) { record_ += bytes; }
    // Over everything written so far.
    void WriteCheckChar();

    // Hands the record over.
    std::string Done() { return std::move(record_); }

private:
    std::string record_;
};

// Never reads outside the record: a field beyond its end is short or empty.
class TExchFileReader {
public:
    explicit TExchFileReader(std::string record) : record_(std::move(record)) {}

    size_t Position() const { return position_; }
    void Skip(size_t count) { position_ += count; }

    // The bytes as they are.
    std::string ReadBuf(size_t count);
    // Without trailing blanks.
    std::string ReadStr(size_t count);
    int ReadInt(size_t count);
    std::int64_t ReadInt64(size_t count);
    std::string ReadDateDMY();
    std::string ReadDateYMD();
    std::string ReadTime();

    // Up to the delimiter, else up to CR LF; with neither ahead, reads nothing.
    std::string ReadDelimited(std::string_view delimiter);
    int ReadDelimitedInt(std::string_view delimiter);

private:
    std::string record_;
    size_t position_ = 0;
};
