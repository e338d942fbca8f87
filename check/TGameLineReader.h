#pragma once
// The lines of a file's bytes as the game reads them, with the words' positions as the
// editor shows them. The game ends a line only at LF; every other byte below 33 in a
// line (a lone CR, a NUL, a tab) is a blank, '=' separates words like a blank, and ';'
// starts a comment that runs to the end of the line. The editor also breaks lines at a
// lone CR and at NUL (see TLineSplitter), so one game line may span several editor
// lines: each word carries the editor's line and column (1-based, in bytes).

#include "check/TLineSplitter.h"

#include <string_view>
#include <vector>

struct TGameWord
{
    std::string_view Text;
    int Line;   // the editor's line, 1-based
    int Column; // 1-based, in bytes
};

struct TGameLine
{
    std::vector<TGameWord> Words; // up to the comment
    int Line = 0;                 // the editor's line where it starts
    std::string_view Comment;     // the text after the first ';' (without it), if any
    bool HasComment = false;
    bool EqualsAfterFirst = false; // a '=' stands between the first word and the next
};

class TGameLineReader
{
  public:
    explicit TGameLineReader(std::string_view Text) : TGameLineReader(Text, 0, 1) {}
    // Reads Text from byte Start, which begins a game line on the editor's line FirstLine.
    TGameLineReader(std::string_view Text, std::size_t Start, int FirstLine)
        : FBegin(Text.data()), FNext(Text.data() + Start), FEnd(Text.data() + Text.size()), FLine(FirstLine)
    {
    }

    // Where the next game line begins: its byte and the editor's line.
    std::size_t Offset() const { return static_cast<std::size_t>(FNext - FBegin); }
    int EditorLine() const { return FLine; }

    // The next game line; false after the last one. Line's storage is reused.
    bool Next(TGameLine &Line)
    {
        if (FNext == FEnd)
            return false;
        Line.Words.clear();
        Line.Line = FLine;
        Line.Comment = {};
        Line.HasComment = false;
        Line.EqualsAfterFirst = false;
        bool InComment = false;
        for (;;)
        {
            // One editor line: up to the first CR, LF or NUL.
            const char *const Break = LineBreakScan::FindBreak(FNext, FEnd);
            if (!InComment)
                InComment = AddWords(std::string_view(FNext, static_cast<std::size_t>(Break - FNext)), Line);
            // The break: CR, then LF, then NUL, as the editor takes them together.
            const char *After = Break;
            bool Ends = Break == FEnd;
            if (After != FEnd && *After == '\r')
                ++After;
            if (After != FEnd && *After == '\n')
            {
                ++After;
                Ends = true;
            }
            if (After != FEnd && *After == '\0')
                ++After;
            FNext = After;
            if (Break != FEnd)
                ++FLine;
            if (Ends || FNext == FEnd)
                return true;
        }
    }

  private:
    static bool IsSeparator(char Byte) { return static_cast<unsigned char>(Byte) <= 32 || Byte == '='; }

    // Adds the words of one editor line; true when a comment began.
    bool AddWords(std::string_view Text, TGameLine &Line) const
    {
        std::size_t Pos = 0;
        while (Pos < Text.size())
        {
            const char Byte = Text[Pos];
            if (Byte == ';')
            {
                Line.Comment = Text.substr(Pos + 1);
                Line.HasComment = true;
                return true;
            }
            if (IsSeparator(Byte))
            {
                if (Byte == '=' && Line.Words.size() == 1)
                    Line.EqualsAfterFirst = true;
                ++Pos;
                continue;
            }
            const std::size_t Start = Pos;
            while (Pos < Text.size() && !IsSeparator(Text[Pos]) && Text[Pos] != ';')
                ++Pos;
            Line.Words.push_back(TGameWord{Text.substr(Start, Pos - Start), FLine, static_cast<int>(Start) + 1});
        }
        return false;
    }

    const char *const FBegin;
    const char *FNext;
    const char *const FEnd;
    int FLine;
};
