/*
 * Splits document lines into words and builds from them a tree of blocks, stored flat in FBlocks
 * and linked by index. Build goes once through the lines with a stack of open blocks, and asks the
 * schema whether a line's first word opens a block in the table of the innermost one. Enclosing
 * then walks the finished tree from the top level down. Build must run again after the text
 * changes, since the blocks hold line numbers and columns, and it replaces the earlier tree as a
 * whole.
 */
#include "lsp/TLspBlockOutline.h"

#include "check/TGameLineReader.h"

namespace
{

bool IsBlank(char Byte)
{
    // The cast matters where char is signed: letters above 127 would be negative there and count
    // as blanks.
    return static_cast<unsigned char>(Byte) <= 32;
}

bool IsEnd(std::string_view Word)
{
    return Word.size() == 3 && (Word[0] | 0x20) == 'e' && (Word[1] | 0x20) == 'n' && (Word[2] | 0x20) == 'd';
}

} // namespace

// Splits one line into its first word and its value. "Object = Tank" gives First "Object" at
// column 0 and Value "Tank" at column 9. First and Value are views into Line and live no longer
// than its text.
TLspLineWords SplitLspLine(std::string_view Line)
{
    TLspLineWords Words;
    TGameLine Game;
    TGameLineReader Reader(Line);
    if (!Reader.Next(Game) || Game.Words.empty())
        return Words;
    // Columns from the line's start: a NUL inside the line starts a new line for the
    // reader's own count, not for the protocol's.
    const auto ColumnOf = [&](std::string_view Word) { return static_cast<int>(Word.data() - Line.data()); };
    Words.First = Game.Words.front().Text;
    Words.FirstColumn = ColumnOf(Words.First);
    Words.HasEquals = Game.EqualsAfterFirst;
    if (Game.Words.size() > 1)
    {
        const std::string_view Second = Game.Words[1].Text, Last = Game.Words.back().Text;
        Words.ValueColumn = ColumnOf(Second);
        // Cut from the line itself, so blanks and '=' between the value's words stay as written
        // and columns inside Value match those of the line.
        Words.Value = Line.substr(static_cast<std::size_t>(Words.ValueColumn),
                                  static_cast<std::size_t>(ColumnOf(Last) - Words.ValueColumn) + Last.size());
    }
    else
    {
        // Nothing after the first word: the value would begin past the blanks and '=' that follow it.
        std::size_t Pos = static_cast<std::size_t>(Words.FirstColumn) + Words.First.size();
        // For "Object = " the scan starts at 6 and stops at 9, where a name would be typed.
        while (Pos < Line.size() && (IsBlank(Line[Pos]) || Line[Pos] == '=') && Line[Pos] != ';')
            ++Pos;
        Words.ValueColumn = static_cast<int>(Pos);
    }
    return Words;
}

std::string_view FirstWordOf(std::string_view Value)
{
    std::size_t End = 0;
    while (End < Value.size() && !IsBlank(Value[End]) && Value[End] != '=' && Value[End] != ';')
        ++End;
    return Value.substr(0, End);
}

void TLspBlockOutline::Build(const TSchema &Schema, const TLspTextDocument &Document)
{
    FBlocks.clear();
    // Indexes into FBlocks, innermost last. Pointers would dangle when FBlocks grows.
    std::vector<int> Open;
    const int LastLine = Document.LineCount() - 1;
    // Gives the schema's block index of a keyword, or -1 when it is unknown or of the bfLine form,
    // which opens no block here.
    const auto TopLevelBlock = [&](std::string_view Keyword) {
        const int Index = Schema.FindBlock(Keyword);
        return Index >= 0 && Schema.Block(Index).Form != TBlockForm::bfLine ? Index : -1;
    };
    for (int Line = 0; Line <= LastLine; ++Line)
    {
        const TLspLineWords Words = SplitLspLine(Document.Line(Line));
        if (Words.First.empty())
            continue;
        if (IsEnd(Words.First))
        {
            // An End with no block open is passed over.
            if (!Open.empty())
            {
                FBlocks[static_cast<std::size_t>(Open.back())].EndLine = Line;
                Open.pop_back();
            }
            continue;
        }
        bool Opens = false;
        int Owner = -1;
        if (Open.empty())
        {
            const int Index = TopLevelBlock(Words.First);
            Opens = Index >= 0;
            Owner = Opens ? Schema.Block(Index).Owner : -1;
        }
        else
        {
            // Inside a block of unknown Owner there is no table to ask, so a key that is nested in
            // some table counts as an opening. Its End then closes it and not the block around it.
            const int Enclosing = FBlocks[static_cast<std::size_t>(Open.back())].Owner;
            const int Nested = Enclosing >= 0                            ? Schema.NestedOwner(Enclosing, Words.First)
                               : Schema.IsNestedKeyAnywhere(Words.First) ? TSchema::NestedModule
                                                                         : -1;
            if (Nested == TSchema::NestedModule)
            {
                Opens = true;
                // The body's table follows from the module class in the value: "SlowDeathBehavior
                // Tag" looks up "SlowDeathBehavior". The block opens even when the class is
                // unknown, with Owner -1.
                Owner = Enclosing >= 0 ? Schema.FindModule(FirstWordOf(Words.Value)) : -1;
            }
            else if (Nested >= 0)
            {
                Opens = true;
                Owner = Nested;
            }
            else if (const int Index = TopLevelBlock(Words.First);
                     Index >= 0 && !Words.HasEquals &&
                     (Enclosing < 0 || Schema.FindField(Enclosing, Words.First) == nullptr))
            {
                // A block keyword that is no field here: the open blocks lack their End.
                for (const int Each : Open)
                    FBlocks[static_cast<std::size_t>(Each)].EndLine = Line - 1;
                Open.clear();
                Opens = true;
                Owner = Schema.Block(Index).Owner;
            }
        }
        if (!Opens)
            continue;
        TLspBlock Block;
        Block.Keyword = std::string(Words.First);
        Block.Owner = Owner;
        Block.Line = Line;
        Block.KeywordColumn = Words.FirstColumn;
        Block.NameColumn = Words.ValueColumn;
        Block.Name = std::string(Open.empty() ? FirstWordOf(Words.Value) : Words.Value);
        // Holds until an End or a new top-level keyword sets a nearer line.
        Block.EndLine = LastLine;
        Block.Parent = Open.empty() ? -1 : Open.back();
        // The index the block gets from the push_back below; the parent lists it before the block
        // is stored.
        const int Index = static_cast<int>(FBlocks.size());
        if (Block.Parent >= 0)
            FBlocks[static_cast<std::size_t>(Block.Parent)].Children.push_back(Index);
        FBlocks.push_back(std::move(Block));
        Open.push_back(Index);
    }
}

std::vector<int> TLspBlockOutline::Enclosing(int Line) const
{
    std::vector<int> Chain;
    int Level = -1; // look among the top-level blocks first, then the children of the last one found
    for (;;)
    {
        int Found = -1;
        if (Level < 0)
        {
            for (std::size_t Index = 0; Index < FBlocks.size(); ++Index)
                if (FBlocks[Index].Parent < 0 && FBlocks[Index].Line <= Line && Line <= FBlocks[Index].EndLine)
                    Found = static_cast<int>(Index);
        }
        else
            for (const int Child : FBlocks[static_cast<std::size_t>(Level)].Children)
                if (FBlocks[static_cast<std::size_t>(Child)].Line <= Line &&
                    Line <= FBlocks[static_cast<std::size_t>(Child)].EndLine)
                    Found = Child;
        if (Found < 0)
            return Chain;
        Chain.push_back(Found);
        Level = Found;
    }
}
