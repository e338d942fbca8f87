/*
 * Pins down the code page's conversions, case mapping, letter classes and text order; the expected
 * values are those of Windows-1252. Conversions are checked in both directions, over all 256 bytes
 * and on single known characters. The order of CompareText is fixed by chosen pairs, and SortKey
 * is then measured against CompareText on random texts, so a change to one of the two has to be
 * matched in the other.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

TEST(CodePage, EveryByteRoundTripsThroughUnicodeAndUtf8)
{
    std::string All;
    for (int B = 0; B < 256; ++B)
    {
        const char32_t Cp = CodePage::ToUnicode(static_cast<unsigned char>(B));
        // Holds only if no two bytes share a code point, which includes the few bytes that
        // Windows-1252 leaves unassigned.
        EXPECT_EQ(CodePage::FromUnicode(Cp), B) << "byte " << B;
        All += static_cast<char>(B);
    }
    // Starts with the opposite of the expected value, so the check shows that FromUtf8 sets it.
    bool Complete = false;
    EXPECT_EQ(CodePage::FromUtf8(CodePage::ToUtf8(All), &Complete), All);
    EXPECT_TRUE(Complete);
}

TEST(CodePage, KnownCodePoints)
{
    EXPECT_EQ(CodePage::ToUnicode(0x80), U'\u20AC'); // euro sign
    EXPECT_EQ(CodePage::ToUnicode(0x9F), U'\u0178'); // Y diaeresis
    EXPECT_EQ(CodePage::ToUnicode(0xE9), U'\u00E9'); // e acute
    // The result is wider than a byte so that -1 can stand for a character the page lacks.
    EXPECT_EQ(CodePage::FromUnicode(U'\u4E2D'), -1);
    bool Complete = true;
    // Conversion ends at the first character the page lacks: "ab" is kept, and the c behind U+4E2D
    // is not reached. The literal is split because \xADc would be read as one escape.
    EXPECT_EQ(CodePage::FromUtf8("ab\xE4\xB8\xAD"
                                 "c",
                                 &Complete),
              "ab");
    EXPECT_FALSE(Complete);
}

TEST(CodePage, CaseMappingsAreInversePairs)
{
    struct Case
    {
        // No fixed distance links the pairs: A and a are 0x20 apart, 0x8A and 0x9A 0x10, 0x9F and
        // 0xFF 0x60.
        unsigned char Upper, Lower;
    };
    for (Case C : {Case{'A', 'a'}, Case{'Z', 'z'}, Case{0xC0, 0xE0}, Case{0xDE, 0xFE}, Case{0x8A, 0x9A},
                   Case{0x8C, 0x9C}, Case{0x8E, 0x9E}, Case{0x9F, 0xFF}})
    {
        EXPECT_EQ(CodePage::ToLower(C.Upper), C.Lower);
        EXPECT_EQ(CodePage::ToUpper(C.Lower), C.Upper);
    }
    // 0xD7 and 0xF7, the multiplication and division signs, lie 0x20 apart among the accented
    // letters but are no pair. Sharp s (0xDF) and the micro sign (0xB5) have no upper case within
    // the page.
    for (int Unchanged : {int('0'), int('_'), 0xD7, 0xF7, 0xDF, 0xB5, 0x80})
    {
        EXPECT_EQ(CodePage::ToLower(static_cast<unsigned char>(Unchanged)), Unchanged);
        EXPECT_EQ(CodePage::ToUpper(static_cast<unsigned char>(Unchanged)), Unchanged);
    }
}

TEST(CodePage, LetterOrDigitClassification)
{
    // 0x83, 0xAA and 0xB5 (hooked f, feminine ordinal, micro sign) look like symbols but count as
    // letters, as in Unicode.
    for (int Yes : {int('a'), int('Z'), int('0'), int('9'), 0xC0, 0xFF, 0x8A, 0x83, 0xAA, 0xB5, 0xDF})
        EXPECT_TRUE(CodePage::IsAlphaNumeric(static_cast<unsigned char>(Yes))) << int(Yes);
    for (int No : {int('_'), int(' '), int('-'), 0, 0xD7, 0xF7, 0xA0, 0x80, 0x91})
        EXPECT_FALSE(CodePage::IsAlphaNumeric(static_cast<unsigned char>(No))) << int(No);
}

TEST(CodePage, CompareTextIgnoresCaseAndOrdersConsistently)
{
    EXPECT_EQ(CodePage::CompareText("End", "END"), 0);
    EXPECT_EQ(CodePage::CompareText("object", "OBJECT"), 0);
    EXPECT_EQ(CodePage::CompareText("\xC9t\xE9", "\xE9T\xC9"), 0);
    EXPECT_LT(CodePage::CompareText("END", "OBJECT"), 0);
    EXPECT_GT(CodePage::CompareText("UPGRADE", "OBJECT"), 0);
    // A text that is the beginning of another sorts before it.
    EXPECT_LT(CodePage::CompareText("END", "ENDIF"), 0);
    EXPECT_LT(CodePage::CompareText("_A", "0"), 0); // symbols before digits
    EXPECT_LT(CodePage::CompareText("9", "a"), 0);  // digits before letters
    // An accented letter sorts between its base letter and the next one. By byte value 0xE9 would
    // come after f.
    EXPECT_LT(CodePage::CompareText("e", "\xE9"), 0);
    EXPECT_LT(CodePage::CompareText("\xE9", "f"), 0);
    // A trailing blank is significant.
    EXPECT_NE(CodePage::CompareText("Weapon ", "Weapon"), 0);
}

// Sorting by SortKey with bytewise comparison orders as CompareText does, so large
// lists can be sorted through the keys.
TEST(CodePage, SortKeyOrdersAsCompareText)
{
    std::mt19937 Random(7);
    const auto RandomText = [&] {
        // Lengths run from 0 to 4, so empty texts and prefixes of each other turn up as well.
        std::string Text(Random() % 5, '\0');
        // About one byte in four may have any value; the others come from ten characters with
        // several case pairs, which makes equal and nearly equal texts frequent.
        for (char &C : Text)
            C = static_cast<char>(Random() % 4 == 0 ? Random() % 256 : "aAbB0_e\xE9\xC9z"[Random() % 10]);
        return Text;
    };
    const auto Sign = [](int Value) { return (Value > 0) - (Value < 0); };
    for (int I = 0; I < 200000; ++I)
    {
        const std::string A = RandomText();
        const std::string B = RandomText();
        // Only the key comparison is reduced to its sign, so CompareText itself must return
        // exactly -1, 0 or 1.
        ASSERT_EQ(Sign(CodePage::SortKey(A).compare(CodePage::SortKey(B))), CodePage::CompareText(A, B))
            << "[" << A << "] [" << B << "]";
    }
}

} // namespace
