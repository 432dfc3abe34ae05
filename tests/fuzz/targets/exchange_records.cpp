// The exchange records' reader: fields by position, and in turn as the banks' layouts read them.
#include "ActiveX/base/untExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    if (bytes.size() < 2) return;
    // The first two bytes choose a field, the rest is the record.
    const TRecordField field{static_cast<unsigned char>(bytes[0]) + 1u, static_cast<unsigned char>(bytes[1])};
    const std::string_view record = bytes.substr(2);
    EXPECT(field.ReadRaw(record).size() <= field.Width);
    EXPECT(field.Read(record).size() <= field.Width);
    std::string written(record);
    field.Write(written, record);
    EXPECT(written.size() == record.size());

    TExchFileReader reader{std::string(record)};
    for (size_t width : {1u, 4u, 6u, 12u, 40u}) {
        EXPECT(reader.ReadBuf(width).size() <= width);
        EXPECT(reader.ReadStr(width).size() <= width);
        Parses([&] { reader.ReadInt(width); });
        Parses([&] { reader.ReadInt64(width); });
        Parses([&] { reader.ReadDateDMY(); });
        Parses([&] { reader.ReadDateYMD(); });
        Parses([&] { reader.ReadTime(); });
        const size_t before = reader.Position();
        EXPECT(reader.ReadDelimited(";").size() <= record.size() - std::min(before, record.size()));
        Parses([&] { reader.ReadDelimitedInt("|"); });
    }
}
