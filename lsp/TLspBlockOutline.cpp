#include "TLspBlockOutline.h"

namespace
{

bool IsBlank(char Byte)
{
    return static_cast<unsigned char>(Byte) <= 32;
}

bool CommentAt(std::string_view Line, std::size_t Pos)
{
    return Line[Pos] == ';' || (Line[Pos] == '/' && Pos + 1 < Line.size() && Line[Pos + 1] == '/');
}

bool IsEnd(std::string_view Word)
{
    return Word.size() == 3 && (Word[0] | 0x20) == 'e' && (Word[1] | 0x20) == 'n' && (Word[2] | 0x20) == 'd';
}

} // namespace

TLspLineWords SplitLspLine(std::string_view Line)
{
    TLspLineWords Words;
    std::size_t Pos = 0;
    while (Pos < Line.size() && IsBlank(Line[Pos]))
        ++Pos;
    if (Pos == Line.size() || CommentAt(Line, Pos))
        return Words;
    const std::size_t Start = Pos;
    while (Pos < Line.size() && !IsBlank(Line[Pos]) && Line[Pos] != '=' && !CommentAt(Line, Pos))
        ++Pos;
    if (Pos == Start)
        ++Pos; // a line that starts with '='
    Words.First = Line.substr(Start, Pos - Start);
    Words.FirstColumn = static_cast<int>(Start);
    while (Pos < Line.size() && (IsBlank(Line[Pos]) || Line[Pos] == '='))
    {
        if (Line[Pos] == '=')
            Words.HasEquals = true;
        ++Pos;
    }
    std::size_t End = Pos;
    while (End < Line.size() && !CommentAt(Line, End))
        ++End;
    while (End > Pos && IsBlank(Line[End - 1]))
        --End;
    Words.Value = Line.substr(Pos, End - Pos);
    Words.ValueColumn = static_cast<int>(Pos);
    return Words;
}

std::string_view FirstWordOf(std::string_view Value)
{
    std::size_t End = 0;
    while (End < Value.size() && !IsBlank(Value[End]) && Value[End] != '=')
        ++End;
    return Value.substr(0, End);
}

void TLspBlockOutline::Build(const TBlockTable &Table, const TLspTextDocument &Document)
{
    FBlocks.clear();
    std::vector<int> Open;
    const int LastLine = Document.LineCount() - 1;
    for (int Line = 0; Line <= LastLine; ++Line)
    {
        const TLspLineWords Words = SplitLspLine(Document.Line(Line));
        if (Words.First.empty())
            continue;
        if (IsEnd(Words.First))
        {
            if (!Open.empty())
            {
                FBlocks[static_cast<std::size_t>(Open.back())].EndLine = Line;
                Open.pop_back();
            }
            continue;
        }
        const int Type = Table.Find(Words.First);
        if (Type < 0)
            continue;
        bool Opens = false;
        if (Open.empty())
            Opens = Table.Type(Type).TopLevel && Table.Type(Type).Naming != TBlockNaming::bnLine;
        else if (Table.Opens(FBlocks[static_cast<std::size_t>(Open.back())].Type, Type))
            Opens = true;
        else if (Table.Type(Type).TopLevel && !Words.HasEquals && Table.Type(Type).Naming != TBlockNaming::bnLine)
        {
            // A top-level keyword without '=' inside a block: the open blocks lack their End.
            for (const int Index : Open)
                FBlocks[static_cast<std::size_t>(Index)].EndLine = Line - 1;
            Open.clear();
            Opens = true;
        }
        if (!Opens)
            continue;
        TLspBlock Block;
        Block.Keyword = std::string(Words.First);
        Block.Type = Type;
        Block.Line = Line;
        Block.KeywordColumn = Words.FirstColumn;
        Block.NameColumn = Words.ValueColumn;
        Block.Name = std::string(Open.empty() ? FirstWordOf(Words.Value) : Words.Value);
        Block.EndLine = LastLine;
        Block.Parent = Open.empty() ? -1 : Open.back();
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
