/*
 * Supplies the shared behaviour of string lists and a vector-backed list that can keep itself
 * sorted. The base class builds adding and text output on the virtual Get, Insert and GetCount. In
 * the sorted list, Add and IndexOf rely on Find, whose binary search needs the entries in the
 * order of FCompare; turning sorting on or changing the comparison therefore sorts again.
 */
#include "platform/Strings.h"

#include "platform/Exceptions.h"

#include <algorithm>

int TStrings::Add(std::string_view Text)
{
    const int Index = GetCount();
    Insert(Index, Text);
    return Index;
}

void TStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // An unmatched call is ignored, so the counter cannot become negative and upset later
    // brackets.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

std::string TStrings::GetText(std::string_view LineBreak) const
{
    std::string Text;
    const int Count = GetCount();
    for (int I = 0; I < Count; ++I)
    {
        Text += Get(I);
        // The last line gets a break too: "a" and "b" give four bytes more than their text with
        // the default break.
        Text += LineBreak;
    }
    return Text;
}

namespace
{
int CompareBytes(std::string_view A, std::string_view B)
{
    const int C = A.compare(B);
    return C < 0 ? -1 : (C > 0 ? 1 : 0);
}
} // namespace

TStringList::TStringList() : FCompare(CompareBytes) {}

void TStringList::CheckIndex(int Index, bool AllowEnd) const
{
    // With 3 entries, index 3 passes only when AllowEnd is set, which lets Insert append.
    const int Limit = AllowEnd ? GetCount() : GetCount() - 1;
    if (Index < 0 || Index > Limit)
        throw EStringListError::BadIndex(Index);
}

std::string_view TStringList::Get(int Index) const
{
    CheckIndex(Index, false);
    return FItems[static_cast<std::size_t>(Index)];
}

void TStringList::Put(int Index, std::string_view Text)
{
    CheckIndex(Index, false);
    FItems[static_cast<std::size_t>(Index)] = std::string(Text);
}

void TStringList::Insert(int Index, std::string_view Text)
{
    CheckIndex(Index, true);
    FItems.insert(FItems.begin() + Index, std::string(Text));
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index, false);
    FItems.erase(FItems.begin() + Index);
}

void TStringList::Clear()
{
    FItems.clear();
}

int TStringList::Add(std::string_view Text)
{
    if (!FSorted)
        return TStrings::Add(Text);
    int Index = 0;
    // Find sets Index in either case: to the equal entry, or to the place where the text keeps the
    // order.
    if (Find(Text, Index))
    {
        if (FDuplicates == TDuplicates::dupIgnore)
            return Index;
        if (FDuplicates == TDuplicates::dupError)
            throw EStringListError::Duplicates();
    }
    // Reached for new text and, under dupAccept, for a duplicate, which goes in just before the
    // equal entry found.
    FItems.insert(FItems.begin() + Index, std::string(Text));
    return Index;
}

void TStringList::SetSorted(bool Sorted)
{
    if (Sorted && !FSorted)
        Sort();
    FSorted = Sorted;
}

void TStringList::SetCompare(TCompare Compare)
{
    FCompare = Compare != nullptr ? Compare : CompareBytes;
    if (FSorted)
        Sort();
}

void TStringList::Sort()
{
    // Stable, so entries that compare equal keep their relative order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const std::string &A, const std::string &B) { return FCompare(A, B) < 0; });
}

bool TStringList::Find(std::string_view Text, int &Index) const
{
    int Low = 0;
    int High = GetCount() - 1;
    bool Found = false;
    while (Low <= High)
    {
        const int Middle = (Low + High) / 2;
        const int C = FCompare(FItems[static_cast<std::size_t>(Middle)], Text);
        if (C < 0)
            Low = Middle + 1;
        else
        {
            High = Middle - 1;
            if (C == 0)
            {
                Found = true;
                // Low now exceeds High, so the first hit ends the search; among several equal
                // entries it need not be the first one.
                Low = Middle;
            }
        }
    }
    // Searching "d" in "a", "c", "e" tries 1, then 2, and ends with Low at 2, the place before
    // "e".
    Index = Low;
    return Found;
}

int TStringList::IndexOf(std::string_view Text) const
{
    if (FSorted)
    {
        int Index = 0;
        return Find(Text, Index) ? Index : -1;
    }
    // Unsorted, the first match in list order wins, and equality is still what FCompare says.
    for (int I = 0; I < GetCount(); ++I)
        if (FCompare(FItems[static_cast<std::size_t>(I)], Text) == 0)
            return I;
    return -1;
}
