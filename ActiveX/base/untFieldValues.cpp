#include "ActiveX/base/untFieldValues.h"

#include <algorithm>

#include "ActiveX/base/untErrors.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

std::int64_t ToKopecks(double roubles) {
    return Round(roubles * 100);
}

std::int64_t ToKopecksWithin(double roubles, std::int64_t least, std::int64_t most) {
    const std::int64_t kopecks = ToKopecks(roubles);
    if (kopecks < least || kopecks > most) throw EErrorDrvProperty(kResultBadSum);
    return kopecks;
}

std::optional<TDateTime> MomentFromDigits(std::string_view layout, std::string_view digits) {
    if (digits.size() < layout.size()) return std::nullopt;
    // A field that is not a number becomes -1, which no date or time has.
    const auto field = [&](char letter, int absent) {
        const size_t start = layout.find(letter);
        if (start == std::string_view::npos) return absent;
        const std::string text = TrimLeft(digits.substr(start, std::ranges::count(layout, letter)));
        if (text.empty() || !std::ranges::all_of(text, IsDigit)) return -1;
        const bool shortYear = letter == 'y' && std::ranges::count(layout, letter) == 2;
        return StrToInt(text) + (shortYear ? 2000 : 0);
    };

    const TDateTime absent;
    const auto date = TryEncodeDate(field('y', absent.Year), field('m', absent.Month), field('d', absent.Day));
    const auto time = TryEncodeTime(field('h', 0), field('n', 0), field('s', 0));
    if (!date || !time) return std::nullopt;
    return TDateTime{date->Year, date->Month, date->Day, time->Hour, time->Minute, time->Second};
}

std::string FormatExpDate(const TDateTime& date) {
    return FormatDateTime("mm\"/\"yy", date);
}

std::string ExtractTrack2(std::string_view tracks, std::string_view format) {
    if (tracks.empty()) return {};
    const std::string_view start = format.substr(4, 1);
    const std::string_view end = format.substr(5, 1);
    if (tracks.find(start) == tracks.npos || tracks.find(end) == tracks.npos) throw EErrorDrv(kResultBadTrack2);
    return StrBetween(tracks, start, end);
}

TTrack2 SplitTrack2(std::string_view track) {
    constexpr std::string_view kExpiry = "yymm";
    const size_t sign = track.find('=');
    if (sign == 0 || sign == track.npos || track.size() - sign <= kExpiry.size()) return {{}, DateToStr({})};

    const auto expiry = MomentFromDigits(kExpiry, track.substr(sign + 1));
    if (!expiry) throw EConvertError("Недопустимый срок действия на второй дорожке карты");
    return {std::string(track.substr(0, sign)), DateToStr(*expiry)};
}
