// A font as the host describes it, and the Windows font made from that.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "common/rtl/Handles.h"

struct TFont {
    static constexpr int kBold = 1;
    static constexpr int kItalic = 2;
    static constexpr int kUnderline = 4;
    static constexpr int kStrikeOut = 8;

    std::string Name = "MS Sans Serif";
    // In points.
    int Size = 8;
    int Style = 0;

    bool operator==(const TFont&) const = default;
};

using TFontHandle = TOwner<HFONT, DeleteObject>;

// Always with Cyrillic letters: for a font that is missing or has none, Windows takes the nearest one.
LOGFONTA ToLogFont(const TFont& font);
TFontHandle MakeFont(const TFont& font);

bool IsFontInstalled(std::string_view name);
// "Arial, 10, жирный"
std::string FontDescription(const TFont& font);

// The size of a text drawn with the given DT_ flags, wrapped at `wrapWidth` when that is above 0.
SIZE MeasureText(HFONT font, std::string_view text, int wrapWidth = 0, unsigned flags = DT_NOPREFIX);
