#include "textbuffer/TLineList.h"

#include "textbuffer/LargeBlock.h"
#include "textbuffer/LineBreakScan.h"
#include "textbuffer/TLineStore.h"
#include "textbuffer/TReplacementFile.h"
#include "textbuffer/TTextFileWriter.h"
#include "textbuffer/TextLimits.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

struct TLineList::TImpl
{
    TLineStore Store;
    TTextFileFormat FileFormat = TTextFileFormat::tffDos;
    mutable int LongestLineIndex = -1; // -1: not computed since the last change of the lines
    int TabWidth = 8;
    std::uint64_t Generation = 0;

    void LinesChanged()
    {
        LongestLineIndex = -1;
        ++Generation;
    }
};

namespace
{

constexpr TLineFlags NewLineFlags{TLineFlag::sfExpandedLengthUnknown};

void CheckIndex(int Index, int Last)
{
    if (Index < 0 || Index > Last)
        throw ELineList(Index);
}

// A block of Count (at least 1) lines from Index must lie within the Lines lines.
void CheckBlock(int Index, int Count, int Lines)
{
    CheckIndex(Index, Lines - 1);
    if (Count > Lines - Index)
        throw ELineList(static_cast<long long>(Index) + Count - 1);
}

// Length of Text with each tab moved to the next multiple of TabWidth, capped at the
// largest int.
int ExpandedLengthOf(std::string_view Text, int TabWidth)
{
    long long Column = 0;
    for (const char Byte : Text)
        Column = Byte == '\t' ? (Column / TabWidth + 1) * TabWidth : Column + 1;
    return Column > INT_MAX ? INT_MAX : static_cast<int>(Column);
}

// A block from LargeBlock, released unless handed on.
struct TBlockGuard
{
    char *Block;
    std::size_t Bytes;
    ~TBlockGuard() { LargeBlock::Release(Block, Bytes); }
    char *HandOver()
    {
        char *Result = Block;
        Block = nullptr;
        return Result;
    }
};

} // namespace

TLineList::TLineList() : FImpl(std::make_unique<TImpl>()) {}

TLineList::~TLineList() = default;

void TLineList::SetUpdateState(bool Updating)
{
    if (Updating)
    {
        if (OnChanging)
            OnChanging(this);
    }
    else if (OnChanged)
        OnChanged(this);
}

int TLineList::GetCount() const
{
    return FImpl->Store.Count();
}

int TLineList::GetCapacity() const
{
    return FImpl->Store.Capacity();
}

std::string_view TLineList::Get(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return {TLineStore::EmptyText, 0};
    return FImpl->Store.Text(Index);
}

TLineFlags TLineList::GetFlags(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return {};
    return FImpl->Store.Flags(Index);
}

void TLineList::Put(int Index, std::string_view Text)
{
    if (Index == GetCount())
    {
        Add(Text);
        return;
    }
    CheckIndex(Index, GetCount() - 1);
    TUpdateBracket Bracket(*this);
    TLineStore &Store = FImpl->Store;
    Store.SetText(Index, Text);
    TLineFlags Flags = Store.Flags(Index);
    Flags.Include(TLineFlag::sfExpandedLengthUnknown).Exclude(TLineFlag::sfHasTabs).Exclude(TLineFlag::sfHasNoTabs);
    Store.SetFlags(Index, Flags);
    FImpl->LinesChanged();
    if (OnPutted)
        OnPutted(Index, Store.Text(Index));
}

int TLineList::Add(std::string_view Text)
{
    TUpdateBracket Bracket(*this);
    TLineStore &Store = FImpl->Store;
    const int Index = Store.Count();
    Store.OpenGap(Index, 1, NewLineFlags);
    try
    {
        Store.SetText(Index, Text);
    }
    catch (...)
    {
        Store.CloseGap(Index, 1);
        throw;
    }
    FImpl->LinesChanged();
    if (OnAdded)
        OnAdded(Index, Store.Text(Index));
    return Index;
}

void TLineList::Insert(int Index, std::string_view Text)
{
    CheckIndex(Index, GetCount());
    TUpdateBracket Bracket(*this);
    TLineStore &Store = FImpl->Store;
    // Copied before the records move, since Text may view a line of this list (the
    // move keeps texts where they are, but be independent of that).
    std::string Copy(Text);
    Store.OpenGap(Index, 1, NewLineFlags);
    try
    {
        Store.SetText(Index, Copy);
    }
    catch (...)
    {
        Store.CloseGap(Index, 1);
        throw;
    }
    FImpl->LinesChanged();
    if (OnInserted)
        OnInserted(Index, Store.Text(Index));
}

void TLineList::Delete(int Index)
{
    CheckIndex(Index, GetCount() - 1);
    TUpdateBracket Bracket(*this);
    FImpl->Store.CloseGap(Index, 1);
    FImpl->LinesChanged();
    if (OnDeleted)
        OnDeleted(Index);
}

void TLineList::Clear()
{
    TUpdateBracket Bracket(*this);
    const bool HadLines = GetCount() > 0;
    FImpl->Store.Clear();
    FImpl->LinesChanged();
    if (HadLines && OnCleared)
        OnCleared(this);
}

TObject *TLineList::GetObject(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    return FImpl->Store.Object(Index);
}

void TLineList::PutObject(int Index, TObject *Object)
{
    CheckIndex(Index, GetCount() - 1);
    FImpl->Store.SetObject(Index, Object);
}

TLineRange TLineList::GetRange(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return 0;
    return FImpl->Store.Range(Index);
}

void TLineList::PutRange(int Index, TLineRange Range)
{
    CheckIndex(Index, GetCount() - 1);
    FImpl->Store.SetRange(Index, Range);
}

bool TLineList::IsRangeScanned(int Index) const
{
    return Index >= 0 && Index < GetCount() && FImpl->Store.IsRangeScanned(Index);
}

void TLineList::ForgetRange(int Index)
{
    CheckIndex(Index, GetCount() - 1);
    FImpl->Store.ForgetRange(Index);
}

void TLineList::InsertLines(int Index, int Count)
{
    CheckIndex(Index, GetCount());
    if (Count <= 0)
        return;
    TUpdateBracket Bracket(*this);
    FImpl->Store.OpenGap(Index, Count, TLineFlags{});
    FImpl->LinesChanged();
    if (OnAdded)
        OnAdded(Index, {TLineStore::EmptyText, 0});
}

void TLineList::DeleteLines(int Index, int Count)
{
    if (Count <= 0)
        return;
    CheckBlock(Index, Count, GetCount());
    TUpdateBracket Bracket(*this);
    FImpl->Store.CloseGap(Index, Count);
    FImpl->LinesChanged();
    if (OnDeleted)
        OnDeleted(Index);
}

void TLineList::DetachLines(int Index, int Count, TDetachedLines &Out)
{
    Out.Clear();
    if (Count <= 0)
        return;
    CheckBlock(Index, Count, GetCount());
    TUpdateBracket Bracket(*this);
    FImpl->Store.DetachGap(Index, Count, Out);
    FImpl->LinesChanged();
    if (OnDeleted)
        OnDeleted(Index);
}

void TLineList::InsertDetached(int Index, TDetachedLines &Lines)
{
    CheckIndex(Index, GetCount());
    if (Lines.Empty())
        return;
    TUpdateBracket Bracket(*this);
    FImpl->Store.AttachGap(Index, Lines, NewLineFlags);
    FImpl->LinesChanged();
    if (OnAdded)
        OnAdded(Index, {TLineStore::EmptyText, 0});
}

void TLineList::InsertStrings(int Index, const std::vector<std::string> &Lines)
{
    CheckIndex(Index, GetCount());
    if (Lines.empty())
        return;
    if (Lines.size() > static_cast<std::size_t>(INT_MAX))
        throw EOutOfMemory();
    const int Count = static_cast<int>(Lines.size());
    TUpdateBracket Bracket(*this);
    TLineStore &Store = FImpl->Store;
    Store.OpenGap(Index, Count, NewLineFlags);
    for (int I = 0; I < Count; ++I)
    {
        try
        {
            Store.SetText(Index + I, Lines[static_cast<std::size_t>(I)]);
        }
        catch (...)
        {
            Store.CloseGap(Index, Count); // all or nothing
            throw;
        }
    }
    FImpl->LinesChanged();
    if (OnAdded)
        OnAdded(Index, {TLineStore::EmptyText, 0});
}

void TLineList::AddStrings(const std::vector<std::string> &Lines)
{
    InsertStrings(GetCount(), Lines);
}

void TLineList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1, GetCount() - 1);
    CheckIndex(Index2, GetCount() - 1);
    TUpdateBracket Bracket(*this);
    FImpl->Store.Exchange(Index1, Index2);
    FImpl->LinesChanged();
}

void TLineList::SetTabWidth(int Width)
{
    Width = std::max(Width, 1);
    if (Width == FImpl->TabWidth)
        return;
    FImpl->TabWidth = Width;
    TLineStore &Store = FImpl->Store;
    // Lines known to have no tabs keep their length; the others are measured again.
    for (int I = 0; I < Store.Count(); ++I)
    {
        TLineFlags Flags = Store.Flags(I);
        if (Flags.Contains(TLineFlag::sfHasTabs))
        {
            Flags.Exclude(TLineFlag::sfHasTabs).Include(TLineFlag::sfExpandedLengthUnknown);
            Store.SetFlags(I, Flags);
        }
    }
    FImpl->LinesChanged();
}

int TLineList::GetTabWidth() const
{
    return FImpl->TabWidth;
}

std::uint64_t TLineList::GetGeneration() const
{
    return FImpl->Generation;
}

std::string TLineList::ExpandedString(int Index) const
{
    const std::string_view Text = Get(Index);
    if (Text.find('\t') == std::string_view::npos)
        return std::string(Text);
    const int TabWidth = FImpl->TabWidth;
    std::string Result;
    Result.reserve(static_cast<std::size_t>(GetExpandedLength(Index)));
    for (const char Byte : Text)
    {
        if (Byte == '\t')
            Result.append(static_cast<std::size_t>(TabWidth) - Result.size() % static_cast<std::size_t>(TabWidth), ' ');
        else
            Result.push_back(Byte);
    }
    return Result;
}

int TLineList::GetExpandedLength(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return 0;
    // A line known to have no tabs (or made empty by InsertLines, with no flags) is as
    // long expanded as it is; only lines with tabs keep an expanded length.
    TLineStore &Store = FImpl->Store;
    TLineFlags Flags = Store.Flags(Index);
    const std::string_view Text = Store.Text(Index);
    const auto Plain = static_cast<int>(std::min<std::size_t>(Text.size(), INT_MAX));
    if (!Flags.Contains(TLineFlag::sfExpandedLengthUnknown))
        return Flags.Contains(TLineFlag::sfHasTabs) ? Store.ExpandedLength(Index) : Plain;
    const bool HasTabs = std::memchr(Text.data(), '\t', Text.size()) != nullptr;
    const int Expanded = HasTabs ? ExpandedLengthOf(Text, FImpl->TabWidth) : Plain;
    if (HasTabs)
        Store.SetExpandedLength(Index, Expanded); // may raise: the flags are still unknown
    Flags.Exclude(TLineFlag::sfExpandedLengthUnknown)
        .Include(HasTabs ? TLineFlag::sfHasTabs : TLineFlag::sfHasNoTabs)
        .Exclude(HasTabs ? TLineFlag::sfHasNoTabs : TLineFlag::sfHasTabs);
    Store.SetFlags(Index, Flags);
    return Expanded;
}

int TLineList::GetLengthOfLongestLine() const
{
    const int Count = GetCount();
    if (Count == 0)
        return 0;
    if (FImpl->LongestLineIndex < 0 || FImpl->LongestLineIndex >= Count)
    {
        int Longest = 0;
        int LongestLength = -1;
        for (int I = 0; I < Count; ++I)
        {
            const int Length = GetExpandedLength(I);
            if (Length > LongestLength)
            {
                LongestLength = Length;
                Longest = I;
            }
        }
        FImpl->LongestLineIndex = Longest;
    }
    return GetExpandedLength(FImpl->LongestLineIndex);
}

void TLineList::LoadFromFile(const std::string &FileName)
{
    TFileStream Stream(FileName, TFileStream::fmOpenRead); // "Cannot open file %s"
    Load(Stream, FileName);
}

void TLineList::LoadFromStream(TStream &Stream)
{
    Load(Stream, {});
}

namespace
{

// Reads the stream from its start to its end into one block with one spare byte after
// the data. The size is only a hint: files such as those of /proc report 0 and have
// bytes all the same, and a file may grow while it is read.
char *ReadWhole(TStream &Stream, std::size_t &Size, std::size_t &Capacity)
{
    const std::int64_t Hint = Stream.GetSize();
    Stream.SetPosition(0);
    Capacity = (Hint > 0 ? static_cast<std::size_t>(Hint) : 0) + 1;
    TBlockGuard Block{static_cast<char *>(LargeBlock::Allocate(Capacity)), Capacity};
    Size = Stream.Read(Block.Block, Capacity - 1);
    for (;;)
    {
        // Full: try a little more before growing, so that a file whose size was right
        // (nearly always) is held in a block of exactly its size.
        char Probe[65536];
        const std::size_t Got = Size + 1 == Capacity ? Stream.Read(Probe, sizeof Probe) : 0;
        if (Got == 0)
            break;
        const std::size_t Grown = std::max(Capacity * 2, Capacity + Got);
        Block.Block = static_cast<char *>(LargeBlock::Resize(Block.Block, Capacity, Grown));
        Block.Bytes = Capacity = Grown;
        std::memcpy(Block.Block + Size, Probe, Got);
        Size += Got;
        Size += Stream.Read(Block.Block + Size, Capacity - 1 - Size);
    }
    return Block.HandOver();
}

// Checks the lines of the data against the limits before anything is changed. Only data
// that could pass a limit is scanned, so an ordinary file is still scanned once.
void CheckLimits(const char *First, std::size_t Size, std::string_view Name)
{
    if (Size <= TextLimits::MaxLineBytes && Size <= TextLimits::MaxLineCount)
        return;
    const char *const End = First + Size;
    const char *Line = First;
    std::size_t Count = 0;
    while (Line < End)
    {
        const char *const Break = LineBreakScan::FindBreak(Line, End);
        if (++Count > TextLimits::MaxLineCount)
            throw TooManyLinesError(Name);
        if (static_cast<std::size_t>(Break - Line) > TextLimits::MaxLineBytes)
            throw LineTooLongError(static_cast<long long>(Count), Name);
        const char *Next = Break;
        if (Next < End && *Next == '\r')
            ++Next;
        if (Next < End && *Next == '\n')
            ++Next;
        if (Next < End && *Next == '\0')
            ++Next;
        Line = Next;
    }
}

} // namespace

void TLineList::Load(TStream &Stream, std::string_view Name)
{
    bool SawCr = false;
    bool SawLf = false;
    {
        TUpdateBracket Bracket(*this);
        std::size_t Size = 0;
        std::size_t Capacity = 0;
        // A failure while reading or checking leaves the list as it was.
        char *const Data = ReadWhole(Stream, Size, Capacity);
        TBlockGuard Arena{Data, Capacity};
        Arena.Block[Size] = '\0';
        CheckLimits(Arena.Block, Size, Name);

        // One scan finds the breaks and appends the records as it goes, growing the array
        // by the usual rule: the columns are mapped blocks grown with mremap, so growing
        // copies nothing, and capacity not yet used is never touched and costs no memory.
        // (Counting the lines first would mean a second pass over the bytes.)
        Clear();
        TLineStore &Store = FImpl->Store;
        char *const First = Arena.Block;
        Store.AdoptArena(Arena.HandOver(), Capacity);
        const char *const End = First + Size;
        const char *Line = First;
        const bool NotifyAdded = static_cast<bool>(OnAdded);
        while (Line < End)
        {
            const char *const Break = LineBreakScan::FindBreak(Line, End);
            const char *Next = Break;
            if (Next < End && *Next == '\r')
            {
                ++Next;
                SawCr = true;
            }
            if (Next < End && *Next == '\n')
            {
                ++Next;
                SawLf = true;
            }
            if (Next < End && *Next == '\0')
                ++Next;
            // Ends the line in place; at End the spare byte already does.
            First[Break - First] = '\0';
            const auto Length = static_cast<std::size_t>(Break - Line);
            if (Length > UINT32_MAX)
                throw EOutOfMemory();
            Store.AppendArenaLine(Line, static_cast<std::uint32_t>(Length));
            if (NotifyAdded)
                OnAdded(Store.Count() - 1, {Line, Length});
            Line = Next;
        }
        Store.DiscardSpareCapacity();
        FImpl->LinesChanged();
    }
    if (SawCr && !SawLf)
        FImpl->FileFormat = TTextFileFormat::tffMac;
    else if (SawLf && !SawCr)
        FImpl->FileFormat = TTextFileFormat::tffUnix;
    else
        FImpl->FileFormat = TTextFileFormat::tffDos;
}

void TLineList::SaveToFile(const std::string &FileName) const
{
    const std::string_view Break = TTextFiler::LineBreakOf(FImpl->FileFormat);
    const TLineStore &Store = FImpl->Store;
    const int Count = Store.Count();
    TReplacementFile File(FileName);
    try
    {
        // Writing in place claims the room before the old text is touched. A new file
        // needs no claim (a full disk fails its writes with nothing changed), which
        // spares a pass over every line.
        if (File.Way() == TReplacementFile::TWay::twInPlace)
        {
            std::int64_t Total = 0;
            for (int I = 0; I < Count; ++I)
                Total += static_cast<std::int64_t>(Store.Text(I).size() + Break.size());
            File.Reserve(Total);
        }
        {
            TTextFileWriter Writer(File, FImpl->FileFormat);
            Writer.SetBufferSize(TTextFileWriter::WholeFileBufferSize);
            Writer.WriteLines(Count, [&Store](int I) { return Store.Text(I); });
            Writer.Flush();
        }
        File.Commit();
    }
    catch (EStreamError &Error)
    {
        if (Error.Reason().empty())
            Error.SetContext(FileName, File.LastFailure());
        throw;
    }
}

void TLineList::SaveToStream(TStream &Stream) const
{
    const std::string_view Break = TTextFiler::LineBreakOf(FImpl->FileFormat);
    const TLineStore &Store = FImpl->Store;
    const int Count = Store.Count();
    std::size_t Total = 0;
    for (int I = 0; I < Count; ++I)
        Total += Store.Text(I).size() + Break.size();
    if (Total == 0)
        return;
    TBlockGuard Text{static_cast<char *>(LargeBlock::Allocate(Total)), Total};
    char *Out = Text.Block;
    for (int I = 0; I < Count; ++I)
    {
        const std::string_view Line = Store.Text(I);
        std::memcpy(Out, Line.data(), Line.size());
        Out += Line.size();
        std::memcpy(Out, Break.data(), Break.size());
        Out += Break.size();
    }
    Stream.WriteBuffer(Text.Block, Total);
}

TTextFileFormat TLineList::GetFileFormat() const
{
    return FImpl->FileFormat;
}

void TLineList::SetFileFormat(TTextFileFormat Format)
{
    FImpl->FileFormat = Format;
}
