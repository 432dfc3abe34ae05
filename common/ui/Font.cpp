#include "common/ui/Font.h"

#include "common/rtl/Format.h"

namespace {

constexpr int kPointsPerInch = 72;
// Small hinted letters can come out wider on the screen than they measure; one part in this many is kept for that.
constexpr int kSlackShare = 14;

// A device context like the screen's.
auto ScreenContext() {
    return TOwner<HDC, DeleteDC>(CreateCompatibleDC(nullptr));
}

int CALLBACK NoteFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

}  // namespace

LOGFONTA ToLogFont(const TFont& font) {
    LOGFONTA result{
        .lfHeight = -MulDiv(font.Size, GetDeviceCaps(ScreenContext().Get(), LOGPIXELSY), kPointsPerInch),
        .lfWeight = font.Style & TFont::kBold ? FW_BOLD : FW_NORMAL,
        .lfItalic = (font.Style & TFont::kItalic) != 0,
        .lfUnderline = (font.Style & TFont::kUnderline) != 0,
        .lfStrikeOut = (font.Style & TFont::kStrikeOut) != 0,
        .lfCharSet = RUSSIAN_CHARSET,
        .lfPitchAndFamily = FF_SWISS,
    };
    font.Name.copy(result.lfFaceName, LF_FACESIZE - 1);
    return result;
}

TFontHandle MakeFont(const TFont& font) {
    const LOGFONTA description = ToLogFont(font);
    return TFontHandle(CreateFontIndirectA(&description));
}

bool IsFontInstalled(std::string_view name) {
    // An empty name would ask for every font.
    if (name.empty() || name.size() >= LF_FACESIZE) return false;
    LOGFONTA wanted{.lfCharSet = DEFAULT_CHARSET};
    name.copy(wanted.lfFaceName, name.size());
    bool found = false;
    EnumFontFamiliesExA(ScreenContext().Get(), &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::string FontDescription(const TFont& font) {
    std::string text = Format("%s, %d", font.Name, font.Size);
    if (font.Style & TFont::kBold) text += ", жирный";
    if (font.Style & TFont::kItalic) text += ", наклонный";
    if (font.Style & TFont::kUnderline) text += ", подчеркнутый";
    if (font.Style & TFont::kStrikeOut) text += ", зачеркнутый";
    return text;
}

SIZE MeasureText(HFONT font, std::string_view text, int wrapWidth, unsigned flags) {
    // An empty text is still one line high.
    if (text.empty()) text = " ";
    if (wrapWidth > 0) flags |= DT_WORDBREAK | DT_EDITCONTROL;
    const auto context = ScreenContext();
    SelectObject(context.Get(), font);
    RECT area{0, 0, wrapWidth - wrapWidth / kSlackShare, 0};
    DrawTextA(context.Get(), text.data(), text.size(), &area, flags | DT_CALCRECT | DT_EXPANDTABS);
    return {area.right + area.right / (kSlackShare - 1), area.bottom};
}
