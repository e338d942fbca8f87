/*
 * Keeps what the keyword test reads in step with the list. Changes only mark the length and
 * first-byte sets stale, and the const queries in the header recount them when next asked. Sort
 * keys are added at once while they are current, and wait for a full remake after a replacement or
 * deletion.
 */
#include "highlight/TKeywordList.h"

#include "platform/CodePage.h"

#include <array>

TKeywordList::TKeywordList()
{
    SetCompare(CodePage::CompareText);
    SetDuplicates(TDuplicates::dupIgnore);
    SetSorted(true);
}

int TKeywordList::Add(std::string_view Text)
{
    FLengthsStale = true;
    const int Index = TStringList::Add(Text);
    // Stale keys are left alone, as RemakeSortKeys reads the whole list again, this entry
    // included.
    if (!FSortKeysStale)
        FSortKeys.AddKeyOf(Text);
    return Index;
}

void TKeywordList::Insert(int Index, std::string_view Text)
{
    FLengthsStale = true;
    TStringList::Insert(Index, Text);
    if (!FSortKeysStale)
        FSortKeys.AddKeyOf(Text);
}

void TKeywordList::Put(int Index, std::string_view Text)
{
    FLengthsStale = true;
    FSortKeysStale = true;
    TStringList::Put(Index, Text);
}

void TKeywordList::Delete(int Index)
{
    FLengthsStale = true;
    FSortKeysStale = true;
    TStringList::Delete(Index);
}

void TKeywordList::Clear()
{
    FLengthsStale = true;
    TStringList::Clear();
    FSortKeys.Clear();
    FSortKeysStale = false;
}

void TKeywordList::ReserveEntries(int Count, std::size_t Bytes)
{
    Reserve(Count);
    // A negative Count would become a huge size_t in the cast.
    if (Count > 0)
        FSortKeys.Reserve(static_cast<std::size_t>(Count), Bytes);
}

void TKeywordList::RemakeSortKeys() const
{
    FSortKeys.Clear();
    for (int I = 0; I < GetCount(); ++I)
        FSortKeys.AddKeyOf(Get(I));
    FSortKeysStale = false;
}

void TKeywordList::RecountLengths() const
{
    FLengths.reset();
    FHasLongEntry = false;
    FFirstKeyBytes.reset();
    const std::array<unsigned char, 256> &Rank = CodePage::SortRanks();
    for (int I = 0; I < GetCount(); ++I)
    {
        const std::size_t Length = Get(I).size();
        if (Length > 0)
            FFirstKeyBytes.set(Rank[static_cast<unsigned char>(Get(I)[0])]);
        // A length of 255 has its own bit; 256 and up share FHasLongEntry.
        if (Length < MaxTrackedLength)
            FLengths.set(Length);
        else
            FHasLongEntry = true;
    }
    FLengthsStale = false;
}
