// The game's lines against the editor's: every word the game reads stands at the line
// and column given, as the editor's line splitting finds them; and the game's lines
// end only at LF.

#include "check/TGameLineReader.h"
#include "check/TLineSplitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

TEST(GameLineReader, WordsStandWhereTheEditorShowsThem)
{
    std::mt19937 Random(2026);
    const char Alphabet[] = {'a', 'b', ' ', '\t', '\r', '\n', '\0', ';', '=', '\x01'};
    for (int Round = 0; Round < 2000; ++Round)
    {
        std::string Text;
        const int Length = static_cast<int>(Random() % 40);
        for (int Index = 0; Index < Length; ++Index)
            Text.push_back(Alphabet[Random() % sizeof Alphabet]);

        std::vector<std::string_view> EditorLines;
        TLineSplitter Splitter(Text);
        for (std::string_view Line; Splitter.Next(Line);)
            EditorLines.push_back(Line);

        // The game's view: lines at LF, ';' to the line's end, separators blank.
        std::vector<std::vector<std::string>> Expected(1);
        bool Comment = false;
        std::string Word;
        const auto EndWord = [&] {
            if (!Word.empty())
                Expected.back().push_back(Word);
            Word.clear();
        };
        for (const char Byte : Text)
        {
            if (Byte == '\n')
            {
                EndWord();
                Expected.emplace_back();
                Comment = false;
            }
            else if (Comment)
                continue;
            else if (Byte == ';')
            {
                EndWord();
                Comment = true;
            }
            else if (static_cast<unsigned char>(Byte) <= 32 || Byte == '=')
                EndWord();
            else
                Word.push_back(Byte);
        }
        EndWord();
        if (!Text.empty() && Text.back() == '\n')
            Expected.pop_back();

        TGameLineReader Reader(Text);
        TGameLine Line;
        std::size_t GameLine = 0;
        while (Reader.Next(Line))
        {
            ASSERT_LT(GameLine, Expected.size()) << Round;
            std::vector<std::string> Words;
            for (const TGameWord &Found : Line.Words)
            {
                Words.emplace_back(Found.Text);
                ASSERT_GE(Found.Line, 1);
                ASSERT_LE(static_cast<std::size_t>(Found.Line), EditorLines.size()) << Round;
                EXPECT_EQ(EditorLines[static_cast<std::size_t>(Found.Line - 1)].substr(
                              static_cast<std::size_t>(Found.Column - 1), Found.Text.size()),
                          Found.Text)
                    << Round;
            }
            EXPECT_EQ(Words, Expected[GameLine]) << Round;
            ++GameLine;
        }
        // A break the editor takes whole (LF NUL at the end) may leave the game one more,
        // empty line.
        for (; GameLine < Expected.size(); ++GameLine)
            EXPECT_EQ(Expected[GameLine], std::vector<std::string>{}) << Round;
    }
}

} // namespace
