#include "TIniChecker.h"

#include "CodePage.h"
#include "Strings.h"
#include "TLineSplitter.h"
#include "TextPastLimits.h"

#include <algorithm>
#include <vector>

namespace
{

bool IsBlank(char Byte)
{
    return static_cast<unsigned char>(Byte) <= 32;
}

bool CommentStartsAt(std::string_view Line, std::size_t Pos)
{
    return Line[Pos] == ';' || (Line[Pos] == '/' && Pos + 1 < Line.size() && Line[Pos + 1] == '/');
}

// Bytes that may end a word: blanks, '=', ';' and '/' (which does only when doubled).
struct TWordStops
{
    bool Stops[256] = {};
    constexpr TWordStops()
    {
        for (int Byte = 0; Byte <= 32; ++Byte)
            Stops[Byte] = true;
        Stops[static_cast<unsigned char>('=')] = true;
        Stops[static_cast<unsigned char>(';')] = true;
        Stops[static_cast<unsigned char>('/')] = true;
    }
};
constexpr TWordStops WordStops;

// The end of the word that starts at Pos: it stops at a blank, '=' or a comment.
std::size_t WordEnd(std::string_view Line, std::size_t Pos)
{
    for (; Pos < Line.size(); ++Pos)
        if (WordStops.Stops[static_cast<unsigned char>(Line[Pos])] && (Line[Pos] != '/' || CommentStartsAt(Line, Pos)))
            break;
    return Pos;
}

// A line as the block structure sees it: its first word, whether '=' follows that word,
// and the word after it (blanks and '=' skipped), which names a top-level block. Most
// lines are fields, so only the first word is found at once.
struct TLineWords
{
    std::string_view Line;
    std::string_view First; // empty for a blank or comment line
    std::size_t Column = 0; // 1-based column of First
    std::size_t After = 0;  // offset just after First

    bool HasEquals() const
    {
        std::size_t Pos = After;
        while (Pos < Line.size() && IsBlank(Line[Pos]))
            ++Pos;
        return Pos < Line.size() && Line[Pos] == '=' && First != "=";
    }

    std::string_view Second() const
    {
        std::size_t Pos = After;
        while (Pos < Line.size() && (IsBlank(Line[Pos]) || Line[Pos] == '='))
            ++Pos;
        if (Pos == Line.size() || CommentStartsAt(Line, Pos))
            return {};
        return Line.substr(Pos, WordEnd(Line, Pos) - Pos);
    }
};

TLineWords SplitLine(std::string_view Line)
{
    TLineWords Words;
    Words.Line = Line;
    std::size_t Pos = 0;
    while (Pos < Line.size() && IsBlank(Line[Pos]))
        ++Pos;
    if (Pos == Line.size() || CommentStartsAt(Line, Pos))
        return Words;
    const std::size_t Start = Pos;
    Pos = Line[Pos] == '=' ? Pos + 1 : WordEnd(Line, Pos);
    Words.First = Line.substr(Start, Pos - Start);
    Words.Column = Start + 1;
    Words.After = Pos;
    return Words;
}

bool IsEnd(std::string_view Word)
{
    return Word.size() == 3 && (Word[0] | 0x20) == 'e' && (Word[1] | 0x20) == 'n' && (Word[2] | 0x20) == 'd';
}

// FNV-1a over the type and the name's upper-case bytes: the game compares names without case.
std::uint64_t DefinitionKey(int Type, std::string_view Name)
{
    std::uint64_t Hash = 1469598103934665603ull;
    const auto Mix = [&Hash](unsigned char Byte) {
        Hash ^= Byte;
        Hash *= 1099511628211ull;
    };
    for (int Shift = 0; Shift < 32; Shift += 8)
        Mix(static_cast<unsigned char>(static_cast<unsigned>(Type) >> Shift));
    for (char Byte : Name)
        Mix(CodePage::ToUpper(static_cast<unsigned char>(Byte)));
    return Hash;
}

std::string Quoted(std::string_view Text)
{
    return "'" + std::string(Text) + "'";
}

// One open block. Type -1 is the region after an error, skipped up to its End.
struct TOpenBlock
{
    int Type;
    int Line;
    int Column;
    std::string Label; // keyword and name as written, for messages
};

constexpr int SkippedRegion = -1;

} // namespace

TIniChecker::TIniChecker(const TBlockTable &Table)
    : FTable(Table), FNestedKey(static_cast<std::size_t>(Table.TypeCount()))
{
    for (int Type = 0; Type < FTable.TypeCount(); ++Type)
        for (int Child : FTable.Type(Type).Opens)
            FNestedKey[static_cast<std::size_t>(Child)] = true;
}

template <class TNextLine> void TIniChecker::CheckLines(TNextLine &&NextLine, TFileReport &Report) const
{
    const std::vector<bool> &NestedKey = FNestedKey;
    std::vector<TOpenBlock> Open;
    const auto AddError = [&Report](int Line, int Column, std::string Text) {
        Report.Errors.push_back(TCheckMessage{Line, Column, true, std::move(Text)});
    };
    const auto OpenTopLevel = [&](int Type, const TLineWords &Words, int Line) {
        const TBlockType &Block = FTable.Type(Type);
        const int Column = static_cast<int>(Words.Column);
        std::string_view Name = Block.Naming == TBlockNaming::bnNamed ? Words.Second() : std::string_view();
        if (Block.Naming == TBlockNaming::bnNamed && Name.empty())
            AddError(Line, Column, Quoted(Words.First) + " needs a name");
        TDefinition Definition{Line,
                               Column,
                               Type,
                               static_cast<std::uint32_t>(Report.Names.size()),
                               static_cast<std::uint32_t>(Name.size()),
                               0};
        Definition.Key = DefinitionKey(Type, Name);
        Report.Names.append(Name);
        Report.Definitions.push_back(Definition);
        if (Block.Naming != TBlockNaming::bnLine)
        {
            std::string Label(Words.First);
            if (!Name.empty())
                Label.append(" ").append(Name);
            Open.push_back(TOpenBlock{Type, Line, Column, std::move(Label)});
        }
    };

    int Line = 0;
    for (std::string_view Text; NextLine(Text);)
    {
        ++Line;
        const TLineWords Words = SplitLine(Text);
        if (Words.First.empty())
            continue;
        const int Column = static_cast<int>(Words.Column);
        if (IsEnd(Words.First))
        {
            if (Open.empty())
                AddError(Line, Column, "End with no open block");
            else
                Open.pop_back();
            continue;
        }
        const int Type = FTable.Find(Words.First);
        if (Open.empty())
        {
            if (Type >= 0 && FTable.Type(Type).TopLevel)
                OpenTopLevel(Type, Words, Line);
            else
            {
                AddError(Line, Column, Quoted(Words.First) + " is not a block keyword");
                Open.push_back(TOpenBlock{SkippedRegion, Line, Column, {}});
            }
            continue;
        }
        const int Parent = Open.back().Type;
        if (Type < 0)
            continue; // a field
        const bool Nested =
            Parent == SkippedRegion ? NestedKey[static_cast<std::size_t>(Type)] : FTable.Opens(Parent, Type);
        if (Nested)
        {
            Open.push_back(TOpenBlock{Type, Line, Column, std::string(Words.First)});
            continue;
        }
        // A skipped region reports nothing more; it only keeps the blocks in step.
        const bool Skipping = Open.front().Type == SkippedRegion;
        // A key that opens a block in an enclosing block is no field of this one (the game
        // rejects it) unless the table says so: this block lacks its End.
        if (Parent != SkippedRegion && !FTable.IsField(Parent, Type))
        {
            std::size_t Enclosing = Open.size() - 1;
            while (Enclosing-- > 0 && !FTable.Opens(Open[Enclosing].Type, Type))
                ;
            if (Enclosing < Open.size())
            {
                if (!Skipping)
                    AddError(Line, Column,
                             Quoted(Words.First) + " begins a block inside " + Quoted(Open.back().Label) +
                                 " opened at line " + std::to_string(Open.back().Line) + " (missing End?)");
                Open.resize(Enclosing + 1);
                Open.push_back(TOpenBlock{Type, Line, Column, std::string(Words.First)});
                continue;
            }
        }
        // A top-level keyword as a field takes '=' (Object = X in a CommandButton); without
        // it, it begins a new block and the open one lacks its End.
        if (FTable.Type(Type).TopLevel && !Words.HasEquals() && FTable.Type(Type).Naming != TBlockNaming::bnLine)
        {
            const TOpenBlock &Outer = Open.front();
            if (!Skipping)
                AddError(Line, Column,
                         Quoted(Words.First) + " begins a block inside " + Quoted(Outer.Label) + " opened at line " +
                             std::to_string(Outer.Line) + " (missing End?)");
            Open.clear();
            OpenTopLevel(Type, Words, Line);
        }
    }
    if (!Open.empty() && Open.front().Type != SkippedRegion)
    {
        const TOpenBlock &Outer = Open.front();
        std::string Text = Quoted(Outer.Label) + " is not closed by End before the end of the file";
        if (Open.size() > 1)
            Text += " (its " + Quoted(Open.back().Label) + " block at line " + std::to_string(Open.back().Line) +
                    " is open too)";
        AddError(Outer.Line, Outer.Column, std::move(Text));
        // That error points back to an opening line: keep the list in line order.
        std::stable_sort(Report.Errors.begin(), Report.Errors.end(),
                         [](const TCheckMessage &A, const TCheckMessage &B) { return A.Line < B.Line; });
    }
}

void TIniChecker::Check(const TStrings &Lines, TFileReport &Report) const
{
    const int Count = Lines.GetCount();
    int Index = 0;
    CheckLines(
        [&](std::string_view &Line) {
            if (Index == Count)
                return false;
            Line = Lines.Get(Index++);
            return true;
        },
        Report);
}

void TIniChecker::Check(std::string_view Text, TFileReport &Report) const
{
    RefuseTextPastLimits(Text);
    TLineSplitter Splitter(Text);
    CheckLines([&Splitter](std::string_view &Line) { return Splitter.Next(Line); }, Report);
}
