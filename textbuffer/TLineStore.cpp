/*
 * Holds the lines of a document as parallel columns with one slot per line: a 64-bit text record,
 * flags, a range and, once needed, an object and an expanded length. A text lies either in the
 * block of the loaded file, which is shared and freed as a whole, or in a heap block of its own,
 * marked by OwnsText. Opening or closing a gap shifts the columns in step, so a line's data stays
 * together, and detaching and attaching move texts in and out without copying where possible.
 * Indexes are not checked here; the caller must pass valid ones.
 */
#include "textbuffer/TLineStore.h"

#include "textbuffer/LargeBlock.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

const char TLineStore::EmptyText[1] = {'\0'};

TLineStore::~TLineStore()
{
    Clear();
}

void TLineStore::SetObject(int Index, TObject *Object)
{
    // The column exists only once some line has an object. Until then storing null changes
    // nothing, and the new column is zeroed so that the other lines hold null.
    if (FObjects == nullptr)
    {
        if (Object == nullptr)
            return;
        const std::size_t Bytes = sizeof(TObject *) * static_cast<std::size_t>(FCapacity);
        FObjects = static_cast<TObject **>(LargeBlock::Allocate(Bytes));
        FObjectBytes = Bytes;
        std::memset(static_cast<void *>(FObjects), 0, Bytes);
    }
    FObjects[Index] = Object;
}

void TLineStore::SetExpandedLength(int Index, std::int32_t Length)
{
    // The new column is left unset: TLineList reads a cached length only for a line flagged
    // sfHasTabs, and sets that flag after storing the length here.
    if (FExpandedLengths == nullptr)
    {
        const std::size_t Bytes = sizeof(std::int32_t) * static_cast<std::size_t>(FCapacity);
        FExpandedLengths = static_cast<std::int32_t *>(LargeBlock::Allocate(Bytes));
        FExpandedBytes = Bytes;
    }
    FExpandedLengths[Index] = Length;
}

// Gives a text an entry in FWideLines and returns a record holding the entry's number above the
// tag bit, so entry 5 becomes 10 plus the tag. Freed entries form a list threaded through their
// FText fields. Entry 0 is never handed out, because 0 marks the end of that list.
std::uint64_t TLineStore::WideRecord(const char *Text, std::size_t Length)
{
    if (Length == 0)
        return EmptyRecord;
    std::size_t Entry = FFreeWideLine;
    if (Entry != 0)
    {
        // The pointer field of a free entry holds the number of the next free one. After entries 5
        // and then 3 are freed, the head is 3 and entry 3 holds 5, so the next two texts take 3
        // and then 5.
        FFreeWideLine = reinterpret_cast<std::uintptr_t>(FWideLines[Entry].FText);
        FWideLines[Entry] = TWideLine{Text, Length};
    }
    else
    {
        Entry = FWideLines.size();
        FWideLines.push_back(TWideLine{Text, Length}); // may raise: nothing has changed
    }
    return (std::uint64_t{Entry} << 1) | WideTag;
}

// InArena promises that Text points into the current file block. Such a text is packed as offset
// and length when both fit, which leaves the tag bit clear; a line too long or too far into the
// block takes a wide entry although it owns no memory. Wide and owned are therefore separate
// properties.
std::uint64_t TLineStore::RecordFor(const char *Text, std::size_t Length, bool InArena)
{
    if (Length == 0)
        return EmptyRecord;
    if (InArena)
    {
        const auto Offset = static_cast<std::uint64_t>(Text - FArenaBase);
        if (Length <= MaxInlineLength && Offset <= MaxInlineOffset)
            return (Offset << OffsetShift) | (std::uint64_t{Length} << 1);
    }
    return WideRecord(Text, Length);
}

void TLineStore::Grow(int Needed)
{
    // Grows by 16 up to a capacity of 64 and by a quarter after that: needing 90 lines from 0
    // steps through 16, 32, 48, 64 and 80 to 100. The sum is kept in a long long so that it cannot
    // overflow before it is capped.
    long long NewCapacity = FCapacity;
    while (NewCapacity < Needed)
        NewCapacity += NewCapacity <= 64 ? 16 : NewCapacity / 4;
    if (NewCapacity > INT_MAX)
        NewCapacity = INT_MAX;
    if (NewCapacity < Needed)
        throw EOutOfMemory();
    const auto OldSize = static_cast<std::size_t>(FCapacity);
    const auto NewSize = static_cast<std::size_t>(NewCapacity);
    // Each column is resized on its own and its byte size noted at once, so that a
    // failure part-way leaves every block releasable; the capacity moves only when all
    // columns have grown.
    FRecords = static_cast<std::uint64_t *>(LargeBlock::Resize(FRecords, FRecordBytes, NewSize * sizeof *FRecords));
    FRecordBytes = NewSize * sizeof *FRecords;
    FFlags = static_cast<std::uint8_t *>(LargeBlock::Resize(FFlags, FFlagBytes, NewSize));
    FFlagBytes = NewSize;
    if (FWideRanges != nullptr)
    {
        FWideRanges =
            static_cast<TLineRange *>(LargeBlock::ResizeZeroed(FWideRanges, FRangeBytes, NewSize * sizeof(TLineRange)));
        FRangeBytes = NewSize * sizeof(TLineRange);
    }
    else
    {
        FRangeIndexes = static_cast<std::uint8_t *>(LargeBlock::ResizeZeroed(FRangeIndexes, FRangeBytes, NewSize));
        FRangeBytes = NewSize;
    }
    if (FObjects != nullptr)
    {
        FObjects = static_cast<TObject **>(LargeBlock::Resize(FObjects, FObjectBytes, NewSize * sizeof(TObject *)));
        FObjectBytes = NewSize * sizeof(TObject *);
        std::memset(static_cast<void *>(FObjects + OldSize), 0, (NewSize - OldSize) * sizeof(TObject *));
    }
    if (FExpandedLengths != nullptr)
    {
        FExpandedLengths = static_cast<std::int32_t *>(
            LargeBlock::Resize(FExpandedLengths, FExpandedBytes, NewSize * sizeof(std::int32_t)));
        FExpandedBytes = NewSize * sizeof(std::int32_t);
    }
    FCapacity = static_cast<int>(NewCapacity);
}

// Makes room for Count empty lines at Index. Whatever can fail comes before the first move, so an
// exception leaves the lines as they were.
void TLineStore::OpenGap(int Index, int Count, TLineFlags Flags)
{
    if (Count <= 0)
        return;
    if (static_cast<long long>(FCount) + Count > INT_MAX)
        throw EOutOfMemory();
    if (FCount + Count > FCapacity)
        Grow(FCount + Count);
    // Counts the lines from Index on, 0 when appending. The old and new places may overlap, hence
    // memmove.
    const auto Tail = static_cast<std::size_t>(FCount - Index);
    std::memmove(FRecords + Index + Count, FRecords + Index, Tail * sizeof *FRecords);
    std::memmove(FFlags + Index + Count, FFlags + Index, Tail);
    if (FExpandedLengths != nullptr)
        std::memmove(FExpandedLengths + Index + Count, FExpandedLengths + Index, Tail * sizeof(std::int32_t));
    if (FObjects != nullptr)
    {
        std::memmove(static_cast<void *>(FObjects + Index + Count), FObjects + Index, Tail * sizeof(TObject *));
        std::memset(static_cast<void *>(FObjects + Index), 0, static_cast<std::size_t>(Count) * sizeof(TObject *));
    }
    if (FWideRanges != nullptr)
    {
        std::memmove(FWideRanges + Index + Count, FWideRanges + Index, Tail * sizeof(TLineRange));
        std::memset(FWideRanges + Index, 0, static_cast<std::size_t>(Count) * sizeof(TLineRange));
    }
    else
    {
        std::memmove(FRangeIndexes + Index + Count, FRangeIndexes + Index, Tail);
        std::memset(FRangeIndexes + Index, 0, static_cast<std::size_t>(Count));
    }
    std::fill(FRecords + Index, FRecords + Index + Count, EmptyRecord);
    // Overwrites the whole flag byte, so a new line neither inherits ownership of the text that
    // was in this slot nor counts as scanned.
    std::memset(FFlags + Index, Flags.ToBits(), static_cast<std::size_t>(Count));
    FCount += Count;
}

// Makes a line empty and gives back what its text used. The heap block must be freed first, since
// Text finds it through the wide entry that is recycled next. A text in the file block frees
// nothing.
void TLineStore::FreeText(int Index)
{
    if ((FFlags[Index] & OwnsText) != 0)
    {
        std::free(const_cast<char *>(Text(Index).data()));
        FFlags[Index] = static_cast<std::uint8_t>(FFlags[Index] & ~OwnsText);
    }
    if (IsWide(Index))
    {
        const std::size_t Entry = FRecords[Index] >> 1;
        FWideLines[Entry] = TWideLine{reinterpret_cast<const char *>(FFreeWideLine), 0};
        FFreeWideLine = Entry;
    }
    FRecords[Index] = EmptyRecord;
}

void TLineStore::CloseGap(int Index, int Count)
{
    if (Count <= 0)
        return;
    // Must run before the records move, or the texts and wide entries of the removed lines would
    // be lost.
    for (int I = Index; I < Index + Count; ++I)
        FreeText(I);
    const auto Tail = static_cast<std::size_t>(FCount - Index - Count);
    std::memmove(FRecords + Index, FRecords + Index + Count, Tail * sizeof *FRecords);
    std::memmove(FFlags + Index, FFlags + Index + Count, Tail);
    if (FExpandedLengths != nullptr)
        std::memmove(FExpandedLengths + Index, FExpandedLengths + Index + Count, Tail * sizeof(std::int32_t));
    if (FObjects != nullptr)
        std::memmove(static_cast<void *>(FObjects + Index), FObjects + Index + Count, Tail * sizeof(TObject *));
    FCount -= Count;
    if (FWideRanges != nullptr)
    {
        std::memmove(FWideRanges + Index, FWideRanges + Index + Count, Tail * sizeof(TLineRange));
        // Range slots past the count must stay 0. Grow zeroes only the slots it adds,
        // CompactRangeValues does not renumber the spare ones, and WidenRanges converts them along
        // with the rest.
        std::memset(FWideRanges + FCount, 0, static_cast<std::size_t>(Count) * sizeof(TLineRange));
    }
    else
    {
        std::memmove(FRangeIndexes + Index, FRangeIndexes + Index + Count, Tail);
        std::memset(FRangeIndexes + FCount, 0, static_cast<std::size_t>(Count));
    }
    if (FCount == 0)
        ReleaseArena(); // no line points into it any more
}

// Gives the line a heap copy of Text, ended by a NUL. The old text is released only once the new
// block and its record exist, so a failure leaves the line unchanged.
void TLineStore::SetText(int Index, std::string_view Text)
{
    // DetachGap keeps a length in 32 bits, so a longer text could not be carried over whole.
    if (Text.size() > UINT32_MAX)
        throw EOutOfMemory();
    if (Text.empty())
    {
        FreeText(Index);
        return;
    }
    char *Block = static_cast<char *>(std::malloc(Text.size() + 1));
    if (Block == nullptr)
        throw EOutOfMemory();
    std::memcpy(Block, Text.data(), Text.size());
    Block[Text.size()] = '\0';
    std::uint64_t Record;
    try
    {
        // May have to enlarge FWideLines. No line owns the block yet, so it has to be freed here
        // if that fails.
        Record = WideRecord(Block, Text.size());
    }
    catch (...)
    {
        std::free(Block);
        throw;
    }
    FreeText(Index); // after the copy: Text may view this very line
    FRecords[Index] = Record;
    FFlags[Index] = static_cast<std::uint8_t>(FFlags[Index] | OwnsText);
}

void TLineStore::Exchange(int Index1, int Index2)
{
    // A record and its flags must move together, because OwnsText says whether the text behind
    // that record is to be freed. Wide entries stay where they are, since the record names its
    // entry by number.
    std::swap(FRecords[Index1], FRecords[Index2]);
    std::swap(FFlags[Index1], FFlags[Index2]);
    if (FExpandedLengths != nullptr)
        std::swap(FExpandedLengths[Index1], FExpandedLengths[Index2]);
    if (FObjects != nullptr)
        std::swap(FObjects[Index1], FObjects[Index2]);
    if (FWideRanges != nullptr)
        std::swap(FWideRanges[Index1], FWideRanges[Index2]);
    else
        std::swap(FRangeIndexes[Index1], FRangeIndexes[Index2]);
}

// Stores a range as a one-byte index into a table of distinct values. When the table is full,
// values no longer in use are dropped; if there are none, the column is widened to hold full
// values until Clear.
void TLineStore::SetRange(int Index, TLineRange Range)
{
    if (FWideRanges == nullptr)
    {
        // Neighbouring lines often share a range, and then the remembered index saves the search.
        // It stays valid because only CompactRangeValues renumbers the table, and that resets it.
        int Found = Range == FLastRange ? FLastRangeIndex : RangeIndex(Range);
        if (Found < 0 && CompactRangeValues())
            Found = RangeIndex(Range);
        if (Found >= 0)
        {
            FLastRange = Range;
            FLastRangeIndex = Found;
            FRangeIndexes[Index] = static_cast<std::uint8_t>(Found);
        }
        else
            WidenRanges();
    }
    // Tested anew rather than as an else branch, since WidenRanges may just have created the
    // column.
    if (FWideRanges != nullptr)
        FWideRanges[Index] = Range;
    FFlags[Index] = static_cast<std::uint8_t>(FFlags[Index] | RangeScanned);
}

// Finds the value's place in the table or appends it; -1 means it is absent and the table is full.
int TLineStore::RangeIndex(TLineRange Range)
{
    for (int I = 0; I < FRangeValueCount; ++I)
        if (FRangeValues[I] == Range)
            return I;
    if (FRangeValueCount == MaxRangeValues)
        return -1;
    FRangeValues[FRangeValueCount] = Range;
    return FRangeValueCount++;
}

// Drops table values that no line uses and renumbers the rest; false when nothing could be
// dropped. If the table is 0, 7, 9, 4 and no line has 7, it becomes 0, 9, 4, and the line indexes
// 2 and 3 become 1 and 2.
bool TLineStore::CompactRangeValues()
{
    bool Used[MaxRangeValues] = {true}; // entry 0 stays, and so stays 0
    for (int I = 0; I < FCount; ++I)
        Used[FRangeIndexes[I]] = true;
    std::uint8_t NewIndex[MaxRangeValues];
    int Kept = 0;
    for (int I = 0; I < FRangeValueCount; ++I)
        if (Used[I])
        {
            NewIndex[I] = static_cast<std::uint8_t>(Kept);
            // Packing in place works because Kept never runs ahead of I.
            FRangeValues[Kept++] = FRangeValues[I];
        }
    if (Kept == FRangeValueCount)
        return false;
    FRangeValueCount = Kept;
    for (int I = 0; I < FCount; ++I)
        FRangeIndexes[I] = NewIndex[FRangeIndexes[I]];
    // The remembered index may belong to the old numbering; value 0 at index 0 holds in any table.
    FLastRange = 0;
    FLastRangeIndex = 0;
    return true;
}

void TLineStore::WidenRanges()
{
    const std::size_t Bytes = static_cast<std::size_t>(FCapacity) * sizeof(TLineRange);
    // Allocated before the index column is released, so a failure leaves the ranges as they were.
    auto *Wide = static_cast<TLineRange *>(LargeBlock::Allocate(Bytes));
    for (int I = 0; I < FCapacity; ++I)
        Wide[I] = FRangeValues[FRangeIndexes[I]];
    LargeBlock::Release(FRangeIndexes, FRangeBytes);
    FRangeIndexes = nullptr;
    FWideRanges = Wide;
    FRangeBytes = Bytes;
}

// Hands the unused end of each column to DiscardTail. The capacity and the byte sizes stay as they
// are, so later lines still fit without Grow.
void TLineStore::DiscardSpareCapacity()
{
    const auto Count = static_cast<std::size_t>(FCount);
    LargeBlock::DiscardTail(FRecords, Count * sizeof *FRecords, FRecordBytes);
    LargeBlock::DiscardTail(FFlags, Count, FFlagBytes);
    LargeBlock::DiscardTail(FObjects, Count * sizeof(TObject *), FObjectBytes);
    LargeBlock::DiscardTail(FExpandedLengths, Count * sizeof(std::int32_t), FExpandedBytes);
    if (FWideRanges != nullptr)
        LargeBlock::DiscardTail(FWideRanges, Count * sizeof(TLineRange), FRangeBytes);
    else
        LargeBlock::DiscardTail(FRangeIndexes, Count, FRangeBytes);
}

void TLineStore::Clear()
{
    // Must come before the columns and wide entries go, as Text reads both the record and its
    // entry.
    for (int I = 0; I < FCount; ++I)
        if ((FFlags[I] & OwnsText) != 0)
            std::free(const_cast<char *>(Text(I).data()));
    LargeBlock::Release(FRecords, FRecordBytes);
    LargeBlock::Release(FFlags, FFlagBytes);
    LargeBlock::Release(FObjects, FObjectBytes);
    LargeBlock::Release(FExpandedLengths, FExpandedBytes);
    FExpandedLengths = nullptr;
    FExpandedBytes = 0;
    // Entry 0 is kept as the reserved one, so that the first wide text gets entry 1.
    FWideLines.resize(1);
    FWideLines.shrink_to_fit();
    FFreeWideLine = 0;
    LargeBlock::Release(FRangeIndexes != nullptr ? static_cast<void *>(FRangeIndexes) : FWideRanges, FRangeBytes);
    FRecordBytes = FFlagBytes = FObjectBytes = FRangeBytes = 0;
    FRecords = nullptr;
    FFlags = nullptr;
    FObjects = nullptr;
    FRangeIndexes = nullptr;
    FWideRanges = nullptr;
    // Table entry 0 remains and holds range 0, which is what a zeroed index column stands for.
    FRangeValueCount = 1;
    FLastRange = 0;
    FLastRangeIndex = 0;
    FCount = FCapacity = 0;
    ReleaseArena();
}

// Takes ownership of the block, even when it fails. Packed records are offsets from the base, so
// no line may still refer to an earlier block; TLineList::Load clears the store first.
void TLineStore::AdoptArena(char *Arena, std::size_t Bytes)
{
    ReleaseArena();
    // Should the shared pointer's bookkeeping fail, it releases the block itself.
    FArena = std::shared_ptr<char>(Arena, [Bytes](char *Block) { LargeBlock::Release(Block, Bytes); });
    FArenaBase = Arena;
}

void TLineStore::ReleaseArena()
{
    // Drops only this store's share: the block lives on while detached lines hold it.
    FArena.reset();
    FArenaBase = EmptyText;
}

void TLineStore::DetachGap(int Index, int Count, TDetachedLines &Out)
{
    Out.Clear();
    if (Count <= 0)
        return;
    // Reserved in full so that push_back cannot fail in the loop, which already takes ownership
    // away from the lines one by one.
    Out.FLines.reserve(static_cast<std::size_t>(Count));
    LargeBlock::AdviseHugePages(Out.FLines.data(), Out.FLines.capacity() * sizeof(TDetachedLines::TLine));
    for (int I = Index; I < Index + Count; ++I)
    {
        const std::string_view Line = Text(I);
        const bool Owned = (FFlags[I] & OwnsText) != 0;
        Out.FLines.push_back(TDetachedLines::TLine{Line.data(), static_cast<std::uint32_t>(Line.size()), Owned});
        // The text went with the line: the gap closes without freeing it.
        FFlags[I] = static_cast<std::uint8_t>(FFlags[I] & ~OwnsText);
    }
    // Must precede CloseGap, which lets go of the file block when the last line leaves.
    Out.FFileBlock = FArena;
    CloseGap(Index, Count);
}

void TLineStore::AttachGap(int Index, TDetachedLines &In, TLineFlags Flags)
{
    if (In.Empty())
        return;
    // Lines of a file block this store no longer holds (it was emptied and has read
    // another file since) get copies of their own first; a store with no file block takes
    // the block back. Either way nothing has changed yet when this fails.
    if (In.FFileBlock && In.FFileBlock != FArena)
    {
        // Typical when all lines were detached and now return. Changing the base harms no line
        // already here: without a file block, each one is empty or has a heap text.
        if (FArena == nullptr)
        {
            FArena = In.FFileBlock;
            FArenaBase = FArena.get();
        }
        else
            for (TDetachedLines::TLine &Line : In.FLines)
                if (!Line.FOwned && Line.FLength > 0)
                {
                    char *Block = static_cast<char *>(std::malloc(Line.FLength + std::size_t{1}));
                    if (Block == nullptr)
                        throw EOutOfMemory();
                    std::memcpy(Block, Line.FText, Line.FLength);
                    Block[Line.FLength] = '\0';
                    Line.FText = Block;
                    Line.FOwned = true;
                }
    }
    // Room for every wide record first, so that no step below can fail.
    std::size_t WideCount = 0;
    // Counts the lines that RecordFor will give a wide entry. The condition has to match the one
    // there, or push_back might have to allocate after the gap is open.
    for (const TDetachedLines::TLine &Line : In.FLines)
        WideCount += Line.FLength > 0 && (Line.FOwned || Line.FLength > MaxInlineLength ||
                                          static_cast<std::uint64_t>(Line.FText - FArenaBase) > MaxInlineOffset);
    FWideLines.reserve(FWideLines.size() + WideCount);
    // Throws before it moves any line, so up to here the texts still belong to In.
    OpenGap(Index, In.Count(), Flags);
    for (int I = 0; I < In.Count(); ++I)
    {
        const TDetachedLines::TLine &Line = In.FLines[static_cast<std::size_t>(I)];
        FRecords[Index + I] = RecordFor(Line.FText, Line.FLength, !Line.FOwned);
        if (Line.FOwned)
            FFlags[Index + I] = static_cast<std::uint8_t>(FFlags[Index + I] | OwnsText);
    }
    In.FLines.clear(); // the texts are the store's again
    In.Clear();
}
