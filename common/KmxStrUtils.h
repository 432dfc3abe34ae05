// Cutting texts apart and laying them out. A character set is a text that lists its members.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Searching

// What stands between the first `startMarker` and the next `endMarker` (the end of the text, for an empty one).
// Empty when a marker is missing.
std::string StrBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker);
// The same between the last `endMarker` and the last `startMarker` before it.
std::string StrBetweenLast(std::string_view text, std::string_view startMarker, std::string_view endMarker);
// Counts from 1; 0 when the character is absent.
int LastCharPos(std::string_view text, char ch);
int CountCharsInSet(std::string_view text, std::string_view set);

// Replacing

// What was inserted is not searched again.
std::string StringReplaceAll(std::string_view source, std::string_view find, std::string_view replace);
void ReplaceCharsInSet(std::string& text, std::string_view set, char newChar);
std::string ReplaceCharsInSetCopy(std::string text, std::string_view set, char newChar);
void TrimRightSet(std::string& text, std::string_view set);
// All but the last four characters become "*". Whatever may hold a card number goes through this on its way to a log.
std::string MaskCardNumber(std::string text);

// Padding. A text that is too long keeps its first characters.

void PadLeftInPlace(std::string& text, char fill, int length);
void PadRightInPlace(std::string& text, char fill, int length);
std::string PadLeft(std::string text, char fill, int length);
std::string PadRight(std::string text, char fill, int length);
// The odd fill character goes to the right.
std::string PadCenter(std::string_view text, char fill, int width);
void FillString(std::string& text, char fill, int count);
std::string StringOfCharOut(char fill, int count);

// One line of `width` characters with at least one fill character in the middle; the left text is cut first.
std::string JustifyTwoColumns(std::string_view left, std::string_view right, char fill, int width);
// Two lines joined by CR LF where one would have to be cut.
std::string JustifyTwoColumnsWrap(std::string_view left, std::string_view right, char fill, int width);

// Unlike PadLeft, never cuts.
std::string ZeroPadLeft(std::string_view text, int length);
// Always keeps the last character.
std::string StripLeadingZeros(std::string_view text);
// Exactly `width` digits, the lowest ones of a longer number; width 0 gives the plain digits.
std::string IntToStrZeroPad(unsigned value, int width);
// Leaves an empty path empty.
std::string AddTrailingBackslash(std::string path);

// Tokens. `position` is the caller's cursor: it starts at 0 and each call advances it.

// With `allowTrailingEmpty`, a delimiter at the very end is followed by one empty token.
std::optional<std::string> NextToken(std::string_view text, std::string_view delimiters, bool allowTrailingEmpty,
                                     size_t& position);
// A delimiter at the very end gives no empty last piece.
std::vector<std::string> SplitByChars(std::string_view text, std::string_view delimiters);

using TDelimiterTable = std::span<const std::string_view>;

// The index of the first delimiter of the table that stands at `position`.
std::optional<size_t> MatchDelimiter(std::string_view text, size_t position, TDelimiterTable table);
// Every piece counts: an empty text has one token, and so has what follows a closing delimiter.
std::optional<std::string> NextTokenMulti(std::string_view text, TDelimiterTable table, size_t& position);
// The next line of at most `width` characters, ended after a delimiter where possible.
std::optional<std::string> NextWrappedLine(std::string_view text, int width, TDelimiterTable table, size_t& position);

// Characters

// "STX" for code 2, "Пробел" for a blank, the character itself for a printable one.
std::string CharName(char ch);
// "#2 (STX) #65 (A) "
std::string CharCodesText(std::string_view text);

using TTranslationTable = std::array<unsigned char, 256>;

// Code page 866 to 1251, whatever the system's own code pages are.
extern const TTranslationTable DosToWinTable;

void TranslateStr(std::string& text, const TTranslationTable& table);
std::string TranslatedCopy(std::string text, const TTranslationTable& table);
// Up to the first NUL.
std::string OemToAnsiCopy(const std::string& text);
