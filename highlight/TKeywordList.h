#pragma once
// The general tokenizer's keyword list: a string list kept sorted under the keyword
// comparison (CodePage::CompareText, case-insensitive), duplicates ignored so the first
// spelling stays. It also keeps the set of its entries' lengths, so that the keyword
// test can turn away most identifiers at once, and the set of their sort keys, so that
// it needs no search for the rest.

#include "platform/Strings.h"
#include "highlight/TSortKeyTable.h"

#include <bitset>
#include <cstddef>
#include <string_view>

class TKeywordList : public TStringList
{
  public:
    TKeywordList();

    int Add(std::string_view Text) override;
    void Insert(int Index, std::string_view Text) override;
    void Put(int Index, std::string_view Text) override;
    void Delete(int Index) override;
    void Clear() override;
    // Makes room for Count entries and their sort keys, Bytes long in all, so that adding
    // that many moves and rehashes nothing.
    void ReserveEntries(int Count, std::size_t Bytes = 0);

    // False when no entry can equal a string of this length. The keyword comparison
    // finds two strings equal only when they are equally long (a letter's other case
    // is one byte too), so a length no entry has can match nothing.
    bool MayHaveLength(std::size_t Length) const
    {
        if (FLengthsStale)
            RecountLengths();
        return Length < MaxTrackedLength ? FLengths.test(Length) : FHasLongEntry;
    }

    // False when no entry's sort key (CodePage::SortKey) begins with this byte: a cheap
    // test before a key is looked up.
    bool MayStartWithKeyByte(char KeyByte) const
    {
        if (FLengthsStale)
            RecountLengths();
        return FFirstKeyBytes.test(static_cast<unsigned char>(KeyByte));
    }

    // Whether an entry has this sort key (CodePage::SortKey): whether an entry equals,
    // under the keyword comparison, a text whose key it is.
    bool HasSortKey(std::string_view Key) const
    {
        if (FSortKeysStale)
            RemakeSortKeys();
        return FSortKeys.Contains(Key);
    }

  private:
    static constexpr std::size_t MaxTrackedLength = 256;
    void RecountLengths() const;
    void RemakeSortKeys() const;
    // Added entries add their keys at once (so the keyword test allocates nothing);
    // a replaced or deleted entry makes the keys stale, as another entry may share its.
    mutable TSortKeyTable FSortKeys;
    mutable bool FSortKeysStale = false;
    mutable std::bitset<MaxTrackedLength> FLengths;
    mutable bool FHasLongEntry = false;
    mutable std::bitset<256> FFirstKeyBytes; // the first bytes of the entries' sort keys
    mutable bool FLengthsStale = true;
};
