#pragma once
// Storage of the line list: the records of all lines in one contiguous array, plus the
// bytes of the last file read, kept as one block (the arena).
//
// Memory layout, chosen so that a loaded file costs little more than its size:
// - A loaded file's bytes stay in the arena; the first byte of each line break is
//   overwritten with NUL, so every loaded line is NUL-terminated in place. The arena has
//   one spare byte (NUL) for a last line without a break.
// - A line changed later owns a heap block of its length + 1 (text, then NUL).
// - An empty line points at one shared NUL byte.
// - The record of a line is one 64-bit word. A line in the arena keeps its offset there
//   (40 bits) and its length (23 bits); any other line (changed, empty, or longer than
//   the record holds) keeps the index of an entry of the wide table, which has its text
//   pointer and length. Freed entries are used again; entry 0 is the empty line.
// - The flags are a parallel column of one byte, and the object references a parallel
//   column that exists only once some line got an object. The expanded length needs no
//   room for a line without tabs (it is the length); the lengths of lines with tabs are
//   a parallel column that exists only once some line was measured with a tab.
// - Ranges: a highlighter produces few distinct values, so a line keeps a one-byte
//   index into a table of the values in use (index 0 is range 0). When the table is
//   full and every entry is still in use, the column becomes one of whole values.
//   Game INI lines average 32 bytes, so the columns add about 10 bytes per 32 bytes
//   of file.
// Invariant: for 0 <= i < Count(), Text(i).data()[Text(i).size()] == '\0'.
// Invariant: every column has room for at least Capacity() entries.
// Invariant: the range entries from Count() to Capacity() are 0 (range 0).

#include "textbuffer/TDetachedLines.h"
#include "textbuffer/TLineList.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class TLineStore
{
  public:
    // Flags column: the low bits hold TLineFlags; the high bits mark a line owning its
    // text and a line whose range was stored by a scan.
    static constexpr std::uint8_t OwnsText = 0x80;
    static constexpr std::uint8_t RangeScanned = 0x40;
    static constexpr std::uint8_t FlagBits = 0x0F;
    static const char EmptyText[1];

    TLineStore() = default;
    ~TLineStore();
    TLineStore(const TLineStore &) = delete;
    TLineStore &operator=(const TLineStore &) = delete;

    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }

    std::string_view Text(int Index) const
    {
        const std::uint64_t Rec = FRecords[Index];
        if ((Rec & WideTag) == 0)
            return {FArenaBase + (Rec >> OffsetShift), static_cast<std::size_t>((Rec >> 1) & MaxInlineLength)};
        const TWideLine &Line = FWideLines[Rec >> 1];
        return {Line.FText, Line.FLength};
    }
    TLineFlags Flags(int Index) const { return TLineFlags::FromBits(FFlags[Index] & FlagBits); }
    void SetFlags(int Index, TLineFlags Flags)
    {
        FFlags[Index] = static_cast<std::uint8_t>((FFlags[Index] & ~FlagBits) | (Flags.ToBits() & FlagBits));
    }
    bool IsRangeScanned(int Index) const { return (FFlags[Index] & RangeScanned) != 0; }
    TLineRange Range(int Index) const
    {
        return FWideRanges != nullptr ? FWideRanges[Index] : FRangeValues[FRangeIndexes[Index]];
    }
    // Stores the range and marks the line scanned.
    void SetRange(int Index, TLineRange Range);
    void ForgetRange(int Index) { FFlags[Index] = static_cast<std::uint8_t>(FFlags[Index] & ~RangeScanned); }
    TObject *Object(int Index) const { return FObjects == nullptr ? nullptr : FObjects[Index]; }
    void SetObject(int Index, TObject *Object);
    // The tab-expanded length stored for the line by SetExpandedLength; meaningful only
    // while its flags say it was measured with tabs.
    std::int32_t ExpandedLength(int Index) const { return FExpandedLengths[Index]; }
    void SetExpandedLength(int Index, std::int32_t Length);

    // Makes room for Count records before Index (shifting the later ones with one move
    // per column) and fills them as empty lines, not scanned (range 0), with the given
    // flags, no object.
    void OpenGap(int Index, int Count, TLineFlags Flags);
    // Removes Count records from Index, freeing the texts they own.
    void CloseGap(int Index, int Count);
    // Moves the Count lines from Index, with their texts, into Out (emptied first) and
    // closes the gap; Out keeps the file block alive while its lines point into it.
    void DetachGap(int Index, int Count, TDetachedLines &Out);
    // Opens a gap at Index for the lines of In, which take their texts back (In is left
    // empty). The lines are not scanned (range 0) and have no object; they get the given
    // flags.
    void AttachGap(int Index, TDetachedLines &In, TLineFlags Flags);
    // Gives line Index a copy of Text (Text may view any line of this store).
    void SetText(int Index, std::string_view Text);
    void Exchange(int Index1, int Index2);

    // Gives back the memory the columns hold past the last line (a column's pages are
    // touched in large units), keeping the capacity.
    void DiscardSpareCapacity();

    // Frees every line, the columns (capacity 0) and the arena.
    void Clear();

    // Takes ownership of a block of Bytes bytes from LargeBlock::Allocate, which the
    // lines appended next point into. The store must be empty.
    void AdoptArena(char *Arena, std::size_t Bytes);
    // Appends a line whose text lies in the arena and is followed by a NUL byte.
    void AppendArenaLine(const char *Text, std::uint32_t Length)
    {
        if (FCount == FCapacity)
            Grow(FCount + 1);
        const auto Offset = static_cast<std::uint64_t>(Text - FArenaBase);
        FRecords[FCount] = Length <= MaxInlineLength && Offset <= MaxInlineOffset
                               ? (Offset << OffsetShift) | (std::uint64_t{Length} << 1)
                               : WideRecord(Text, Length); // its range is 0 already
        FFlags[FCount] = TLineFlags{TLineFlag::sfExpandedLengthUnknown}.ToBits();
        if (FObjects != nullptr)
            FObjects[FCount] = nullptr;
        ++FCount;
    }

  private:
    // A record: bit 0 clear, a line in the arena (offset from bit 24 on, length in bits
    // 1 to 23); bit 0 set, the index of a wide table entry from bit 1 on.
    static constexpr std::uint64_t WideTag = 1;
    static constexpr int OffsetShift = 24;
    static constexpr std::uint64_t MaxInlineLength = (std::uint64_t{1} << 23) - 1;
    static constexpr std::uint64_t MaxInlineOffset = (std::uint64_t{1} << 40) - 1;
    static constexpr std::uint64_t EmptyRecord = WideTag; // entry 0

    struct TWideLine
    {
        const char *FText; // NUL-terminated; for a free entry, the next free index
        std::size_t FLength;
    };

    // The record of a line outside the arena's reach: a wide table entry for it.
    std::uint64_t WideRecord(const char *Text, std::size_t Length);
    // The record of a line that may lie in the arena (Text is then within it).
    std::uint64_t RecordFor(const char *Text, std::size_t Length, bool InArena);
    bool IsWide(int Index) const { return (FRecords[Index] & WideTag) != 0 && FRecords[Index] != EmptyRecord; }

    // The table index of Range, entering it when new; -1 when the table is full.
    int RangeIndex(TLineRange Range);
    // Drops table entries no line uses; false when none could go.
    bool CompactRangeValues();
    // Replaces the index column by a column of whole values.
    void WidenRanges();

    // Raises the capacity by the growth rule until it holds at least Needed records:
    // 16 more while the capacity is at most 64, a quarter more (rounded down) above.
    void Grow(int Needed);
    void FreeText(int Index);
    void ReleaseArena();

    std::uint64_t *FRecords = nullptr;
    std::uint8_t *FFlags = nullptr;
    std::int32_t *FExpandedLengths = nullptr; // null until some line was measured with tabs
    TObject **FObjects = nullptr;             // null until some line gets an object
    std::uint8_t *FRangeIndexes = nullptr;    // null once the ranges are wide
    TLineRange *FWideRanges = nullptr;        // null while the ranges are indexes
    std::size_t FRecordBytes = 0;
    std::size_t FFlagBytes = 0;
    std::size_t FObjectBytes = 0;
    std::size_t FExpandedBytes = 0;
    std::size_t FRangeBytes = 0;
    // The values the indexes stand for; entry 0 is always 0. The last value stored is
    // remembered, since a scan stores the same one for most lines.
    static constexpr int MaxRangeValues = 256;
    TLineRange FRangeValues[MaxRangeValues] = {0};
    int FRangeValueCount = 1;
    TLineRange FLastRange = 0;
    int FLastRangeIndex = 0;
    int FCount = 0;
    int FCapacity = 0;
    std::shared_ptr<char> FArena;       // shared with detached lines that point into it
    const char *FArenaBase = EmptyText; // FArena's bytes, or EmptyText when there is none
    std::vector<TWideLine> FWideLines{TWideLine{EmptyText, 0}};
    std::size_t FFreeWideLine = 0; // first free entry; 0: none
};
