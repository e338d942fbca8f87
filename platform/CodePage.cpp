/*
 * Converts single bytes and whole strings between cases, to sort order and to Unicode by looking
 * them up in one set of 256-entry tables. The tables are built on the first call that needs them
 * and stay constant afterwards. Case pairs and classes are filled in first, because the sort
 * weights are derived from them, and the ranks are derived from the weights in turn. Comparison
 * uses the weights and sort keys use the ranks, so both give the same order.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace CodePage
{
namespace
{

// Code points of 0x80 to 0x9F; the rest of the page equals Latin-1.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

// Class of a byte. Other must stay 0, since the class table starts zeroed and only letters and
// digits are marked.
enum : std::uint8_t
{
    Other = 0,
    Digit = 1,
    Upper = 2,
    Lower = 4
};

struct Tables
{
    std::array<unsigned char, 256> Lower{};
    std::array<unsigned char, 256> Upper{};
    std::array<std::uint8_t, 256> Class{};
    // Equal weights mean equal in comparison: the two cases of a letter share one.
    std::array<std::uint16_t, 256> SortWeight{};
    // The weights renumbered densely: at most 256 distinct ones, so one byte each.
    std::array<unsigned char, 256> SortRank{};
    std::array<char32_t, 256> Unicode{};
};

// Base letter of each byte from 0xC0 to 0xFF, for sorting ('*' for no letter).
constexpr std::string_view LatinBase = "aaaaaaaceeeeiiiidnooooo*ouuuuyts"
                                       "aaaaaaaceeeeiiiidnooooo*ouuuuyty";

// Every byte starts as its own lower and upper case, so bytes without a partner pass through case
// conversion unchanged.
Tables BuildTables()
{
    Tables T;
    for (int B = 0; B < 256; ++B)
    {
        T.Lower[B] = static_cast<unsigned char>(B);
        T.Upper[B] = static_cast<unsigned char>(B);
        T.Unicode[B] = (B >= 0x80 && B < 0xA0) ? HighControlRange[B - 0x80] : static_cast<char32_t>(B);
    }
    // Links both directions and marks both classes in one step. Plain Upper and Lower are the
    // enumerators here, while T.Upper and T.Lower are the maps.
    auto Pair = [&T](int UpperByte, int LowerByte) {
        T.Lower[UpperByte] = static_cast<unsigned char>(LowerByte);
        T.Upper[LowerByte] = static_cast<unsigned char>(UpperByte);
        T.Class[UpperByte] = Upper;
        T.Class[LowerByte] = Lower;
    };
    for (int B = 'A'; B <= 'Z'; ++B)
        Pair(B, B + 32);
    // 0xD7 and its counterpart 0xF7 are the multiplication and division signs, so they stay
    // symbols. The loop ends before 0xDF, which has no capital in the page; 0xFF gets its capital
    // from 0x9F below.
    for (int B = 0xC0; B <= 0xDE; ++B)
        if (B != 0xD7)
            Pair(B, B + 32);
    Pair(0x8A, 0x9A); // S caron
    Pair(0x8C, 0x9C); // OE
    Pair(0x8E, 0x9E); // Z caron
    Pair(0x9F, 0xFF); // Y diaeresis
    for (int B : {0x83, 0xAA, 0xB5, 0xBA, 0xDF})
        T.Class[B] = Lower; // letters without a single-byte other case
    for (int B = '0'; B <= '9'; ++B)
        T.Class[B] = Digit;
    for (int B : {0xB2, 0xB3, 0xB9})
        T.Class[B] = Digit; // superscript digits

    // Sort weights: control bytes, then symbols in byte order, then digits, then
    // letters by base letter with accented forms after the plain one.
    for (int B = 0; B < 256; ++B)
    {
        // Control bytes keep this value, below 0x20. The other groups start at 0x100, 0x400 and
        // 0x800, far enough apart not to overlap.
        std::uint16_t Weight = static_cast<std::uint16_t>(B);
        if (T.Class[B] == Digit)
        {
            // Superscript one is 0xB9, out of line with 0xB2 and 0xB3, hence its own case. A
            // superscript lands just after its plain digit: '2' weighs 0x408, 0xB2 weighs 0x409
            // and '3' weighs 0x40C.
            const int Value = B <= '9' ? B - '0' : (B == 0xB9 ? 1 : B - 0xB0);
            Weight = static_cast<std::uint16_t>(0x400 + Value * 4 + (B <= '9' ? 0 : 1));
        }
        else if (T.Class[B] == Upper || T.Class[B] == Lower)
        {
            // Weighing the lower-case form gives both cases the same weight.
            const unsigned char L = T.Lower[B];
            int Base = 0;
            int Accent = 0;
            if (L >= 'a' && L <= 'z')
                Base = L;
            else if (L >= 0xC0)
            {
                Base = static_cast<unsigned char>(LatinBase[L - 0xC0]);
                // Runs from 1 to 32, so the accents set by hand below, from 40 up, follow these
                // for the same base letter.
                Accent = 1 + (L & 0x1F);
            }
            else
            {
                switch (L)
                {
                case 0x9A:
                    Base = 's';
                    Accent = 40;
                    break;
                case 0x9C:
                    Base = 'o';
                    Accent = 40;
                    break;
                case 0x9E:
                    Base = 'z';
                    Accent = 40;
                    break;
                case 0x83:
                    Base = 'f';
                    Accent = 40;
                    break;
                case 0xAA:
                    Base = 'a';
                    Accent = 41;
                    break;
                case 0xBA:
                    Base = 'o';
                    Accent = 41;
                    break;
                case 0xB5:
                    Base = 'm';
                    Accent = 40;
                    break;
                default:
                    Base = 'z';
                    Accent = 50;
                    break;
                }
            }
            // Each base letter has 64 places, and accents must stay below that. For 0xE9 the base
            // is 'e' and the accent 10, giving 0x800 + 4 * 64 + 10 = 2314, between 'e' at 2304 and
            // 'f' at 2368.
            Weight = static_cast<std::uint16_t>(0x800 + (Base - 'a') * 64 + Accent);
        }
        else if (B >= 32)
            Weight = static_cast<std::uint16_t>(0x100 + B);
        T.SortWeight[B] = Weight;
    }
    // A byte's rank is the position of its weight among the sorted distinct weights, which
    // preserves both order and ties.
    std::array<std::uint16_t, 256> Distinct = T.SortWeight;
    std::sort(Distinct.begin(), Distinct.end());
    const auto End = std::unique(Distinct.begin(), Distinct.end());
    for (int B = 0; B < 256; ++B)
        T.SortRank[B] =
            static_cast<unsigned char>(std::lower_bound(Distinct.begin(), End, T.SortWeight[B]) - Distinct.begin());
    return T;
}

const Tables &TheTables()
{
    // Built once, on first use, so callers running during static initialization also find the
    // tables complete.
    static const Tables Instance = BuildTables();
    return Instance;
}

} // namespace

unsigned char ToLower(unsigned char Byte)
{
    return TheTables().Lower[Byte];
}
unsigned char ToUpper(unsigned char Byte)
{
    return TheTables().Upper[Byte];
}
bool IsAlphaNumeric(unsigned char Byte)
{
    return TheTables().Class[Byte] != Other;
}

// The first differing weight decides, so an accent outweighs any letter after it. When one string
// is a prefix of the other, the shorter comes first; two empty strings are equal.
int CompareText(std::string_view A, std::string_view B)
{
    const Tables &T = TheTables();
    const std::size_t Common = A.size() < B.size() ? A.size() : B.size();
    for (std::size_t I = 0; I < Common; ++I)
    {
        const std::uint16_t WA = T.SortWeight[static_cast<unsigned char>(A[I])];
        const std::uint16_t WB = T.SortWeight[static_cast<unsigned char>(B[I])];
        if (WA != WB)
            return WA < WB ? -1 : 1;
    }
    if (A.size() == B.size())
        return 0;
    return A.size() < B.size() ? -1 : 1;
}

const std::array<unsigned char, 256> &SortRanks()
{
    return TheTables().SortRank;
}

// The key has the length of the text and may contain NUL bytes, so it must be compared by length,
// not as a C string.
std::string SortKey(std::string_view Text)
{
    const Tables &T = TheTables();
    std::string Key(Text.size(), '\0');
    for (std::size_t I = 0; I < Text.size(); ++I)
        Key[I] = static_cast<char>(T.SortRank[static_cast<unsigned char>(Text[I])]);
    return Key;
}

std::string LowerCase(std::string_view Text)
{
    std::string Result(Text);
    for (char &C : Result)
        C = static_cast<char>(ToLower(static_cast<unsigned char>(C)));
    return Result;
}

std::string UpperCase(std::string_view Text)
{
    std::string Result(Text);
    for (char &C : Result)
        C = static_cast<char>(ToUpper(static_cast<unsigned char>(C)));
    return Result;
}

char32_t ToUnicode(unsigned char Byte)
{
    return TheTables().Unicode[Byte];
}

int FromUnicode(char32_t CodePoint)
{
    // These ranges equal their byte values. The rest is searched in the table, so 0x20AC gives
    // 0x80, while code point 0x80 itself gives -1 because its slot holds 0x20AC.
    if (CodePoint < 0x80 || (CodePoint >= 0xA0 && CodePoint <= 0xFF))
        return static_cast<int>(CodePoint);
    for (int I = 0; I < 32; ++I)
        if (HighControlRange[static_cast<std::size_t>(I)] == CodePoint)
            return 0x80 + I;
    return -1;
}

std::string ToUtf8(std::string_view Bytes)
{
    std::string Out;
    Out.reserve(Bytes.size());
    for (char C : Bytes)
    {
        const char32_t Cp = ToUnicode(static_cast<unsigned char>(C));
        if (Cp < 0x80)
            Out += static_cast<char>(Cp);
        else if (Cp < 0x800)
        {
            Out += static_cast<char>(0xC0 | (Cp >> 6));
            Out += static_cast<char>(0x80 | (Cp & 0x3F));
        }
        else
        {
            // Three bytes are enough, as the highest code point in the page is 0x2122. Byte 0x80,
            // code point 0x20AC, becomes E2 82 AC.
            Out += static_cast<char>(0xE0 | (Cp >> 12));
            Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (Cp & 0x3F));
        }
    }
    return Out;
}

// On failure the text converted so far is still returned, so only Complete tells a partial result
// from a full one. Empty input counts as complete.
std::string FromUtf8(std::string_view Utf8, bool *Complete)
{
    std::string Out;
    Out.reserve(Utf8.size());
    std::size_t I = 0;
    bool Ok = true;
    while (I < Utf8.size())
    {
        const unsigned char Lead = static_cast<unsigned char>(Utf8[I]);
        char32_t Cp = 0;
        std::size_t Length = 0;
        if (Lead < 0x80)
        {
            Cp = Lead;
            Length = 1;
        }
        else if ((Lead & 0xE0) == 0xC0)
        {
            Cp = Lead & 0x1F;
            Length = 2;
        }
        else if ((Lead & 0xF0) == 0xE0)
        {
            Cp = Lead & 0x0F;
            Length = 3;
        }
        else if ((Lead & 0xF8) == 0xF0)
        {
            Cp = Lead & 0x07;
            Length = 4;
        }
        else
        {
            // A continuation byte in lead position, or a lead of 0xF8 and above, ends the
            // conversion.
            Ok = false;
            break;
        }
        // Checked before the continuation bytes are read, so a character cut off at the end cannot
        // cause a read past the input.
        if (I + Length > Utf8.size())
        {
            Ok = false;
            break;
        }
        bool Valid = true;
        for (std::size_t K = 1; K < Length; ++K)
        {
            const unsigned char Next = static_cast<unsigned char>(Utf8[I + K]);
            if ((Next & 0xC0) != 0x80)
            {
                Valid = false;
                break;
            }
            Cp = (Cp << 6) | (Next & 0x3F);
        }
        // Bytes are 0 to 255, which leaves -1 free to cover both a broken sequence and a character
        // the page lacks.
        const int Byte = Valid ? FromUnicode(Cp) : -1;
        if (Byte < 0)
        {
            Ok = false;
            break;
        }
        Out += static_cast<char>(Byte);
        I += Length;
    }
    if (Complete != nullptr)
        *Complete = Ok;
    return Out;
}

} // namespace CodePage
