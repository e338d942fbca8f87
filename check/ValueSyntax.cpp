/*
 * Tests whether the words of a value would parse, without converting or storing anything. The
 * number tests look only at how a word begins, so trailing text is accepted, while the yes/no test
 * needs the whole word. The labelled check flattens its words into label and number parts, then
 * walks them in pairs using the real-number test.
 */
#include "check/ValueSyntax.h"

#include <cstdlib>
#include <cstring>

namespace
{

bool IsDigit(char Byte)
{
    return Byte >= '0' && Byte <= '9';
}

char Upper(char Byte)
{
    return Byte >= 'a' && Byte <= 'z' ? static_cast<char>(Byte - 'a' + 'A') : Byte;
}

} // namespace

bool ValueSyntax::StartsWithInteger(std::string_view Word)
{
    // One sign is optional but a digit must follow: "-5x" passes, "+" and an empty word fail.
    std::size_t Pos = 0;
    if (Pos < Word.size() && (Word[Pos] == '+' || Word[Pos] == '-'))
        ++Pos;
    return Pos < Word.size() && IsDigit(Word[Pos]);
}

bool ValueSyntax::StartsWithReal(std::string_view Word)
{
    // scanf's %f takes what strtod takes: digits, a point, an exponent, inf, nan, hex.
    char Buffer[64];
    // strtod needs a terminated string, which a view does not promise, so at most 63 bytes are
    // copied and terminated here.
    const std::size_t Length = std::min(Word.size(), sizeof Buffer - 1);
    std::memcpy(Buffer, Word.data(), Length);
    Buffer[Length] = '\0';
    char *End = nullptr;
    std::strtod(Buffer, &End);
    return End != Buffer;
}

bool ValueSyntax::IsBool(std::string_view Word)
{
    const auto Is = [Word](const char *Name) {
        const std::size_t Length = std::strlen(Name);
        if (Word.size() != Length)
            return false;
        for (std::size_t Index = 0; Index < Length; ++Index)
            if (Upper(Word[Index]) != Name[Index])
                return false;
        return true;
    };
    return Is("YES") || Is("NO");
}

// Labels must be upper case, since only the word's letter is folded.
std::string ValueSyntax::CheckLabelled(const std::vector<TGameWord> &Words, std::size_t First, const char *Labels)
{
    // Sub-words: the words split again at ':'.
    std::vector<std::string_view> Parts;
    for (std::size_t Index = First; Index < Words.size(); ++Index)
    {
        std::string_view Word = Words[Index].Text;
        while (!Word.empty())
        {
            const std::size_t Colon = Word.find(':');
            // Empty pieces are dropped, so "R:255" and the two words "R", "255" both give the
            // parts R and 255.
            if (Colon != 0)
                Parts.push_back(Word.substr(0, Colon));
            if (Colon == std::string_view::npos)
                break;
            Word.remove_prefix(Colon + 1);
        }
    }
    std::string Found;
    for (std::size_t Index = First; Index < Words.size(); ++Index)
        Found.append(Found.empty() ? "" : " ").append(Words[Index].Text);
    std::string Expected;
    for (const char *Label = Labels; *Label != '\0'; ++Label)
        Expected.append(Expected.empty() ? "" : " ").append(1, *Label).append(":n");
    const std::string Problem =
        "expected " + Expected + ", found " + (Found.empty() ? std::string("nothing") : "'" + Found + "'");
    std::size_t Part = 0;
    // Label n sits at part 2n and its number right after it; parts beyond the last label are not
    // examined, which lets "A:n" follow "RGB".
    for (const char *Label = Labels; *Label != '\0'; ++Label, Part += 2)
    {
        if (Part + 1 >= Parts.size() || Parts[Part].size() != 1 || Upper(Parts[Part][0]) != *Label)
            return Problem;
        if (!StartsWithReal(Parts[Part + 1]))
            return Problem;
    }
    return {};
}
