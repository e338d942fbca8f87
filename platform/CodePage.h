#pragma once
// The 8-bit code page, Windows-1252, in one table-driven module. Every place where
// bytes meet case rules, the screen or the clipboard goes through here.
//
// Bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to and
// from the C1 control code points of the same value, so every byte survives a round
// trip through Unicode.

#include <array>
#include <string>
#include <string_view>

namespace CodePage
{

unsigned char ToLower(unsigned char Byte);
unsigned char ToUpper(unsigned char Byte);

// Letter or digit by the code page's character classification.
bool IsAlphaNumeric(unsigned char Byte);

// Locale-style case-insensitive comparison of two whole strings: -1, 0 or +1.
// Symbols sort before digits, digits before letters; a letter and its other case
// compare equal; an accented letter sorts after its base letter.
int CompareText(std::string_view A, std::string_view B);
// A byte string that orders as Text does under CompareText when compared bytewise
// (shorter first on a common prefix), so that sorting many strings can compare keys
// with memcmp: CompareText(A, B) has the sign of SortKey(A).compare(SortKey(B)).
std::string SortKey(std::string_view Text);
// The byte of a sort key for each byte: SortKey(Text)[I] == SortRanks()[Text[I]].
const std::array<unsigned char, 256> &SortRanks();

// Whole-string lower and upper case with the code page's rules.
std::string LowerCase(std::string_view Text);
std::string UpperCase(std::string_view Text);

// Unicode code point of a byte.
char32_t ToUnicode(unsigned char Byte);

// The byte of a code point, or -1 when the code page has none.
int FromUnicode(char32_t CodePoint);

// Bytes to UTF-8 and back. FromUtf8 stops at the first character with no byte and
// reports success in *Complete when given; malformed UTF-8 counts as such a character.
std::string ToUtf8(std::string_view Bytes);
std::string FromUtf8(std::string_view Utf8, bool *Complete = nullptr);

} // namespace CodePage
