#pragma once
// The general tokenizer's keyword list: a string list kept sorted under the keyword
// comparison (CodePage::CompareText, case-insensitive), duplicates ignored so the first
// spelling stays. It also keeps the set of its entries' lengths, so that the keyword
// test can turn away most identifiers before the binary search.

#include "Strings.h"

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

    // False when no entry can equal a string of this length. The keyword comparison
    // finds two strings equal only when they are equally long (a letter's other case
    // is one byte too), so a length no entry has can match nothing.
    bool MayHaveLength(std::size_t Length) const
    {
        if (FLengthsStale)
            RecountLengths();
        return Length < MaxTrackedLength ? FLengths.test(Length) : FHasLongEntry;
    }

  private:
    static constexpr std::size_t MaxTrackedLength = 256;
    void RecountLengths() const;
    mutable std::bitset<MaxTrackedLength> FLengths;
    mutable bool FHasLongEntry = false;
    mutable bool FLengthsStale = true;
};
