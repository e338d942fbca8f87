#pragma once
// A set of sort keys (CodePage::SortKey) kept flat: the keys side by side in one block,
// found through an open-addressing table of their numbers. Adding a key allocates only
// when the block or the table grows, so a million keys cost a few dozen allocations
// and freeing them three.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TSortKeyTable
{
  public:
    void Clear();
    // Makes room for Keys keys of Bytes bytes in all, so that adding them moves and
    // rehashes nothing.
    void Reserve(std::size_t Keys, std::size_t Bytes);
    // Adds the sort key of Text (each byte through CodePage::SortRanks) unless the set
    // has it already.
    void AddKeyOf(std::string_view Text);
    bool Contains(std::string_view Key) const;
    std::size_t Count() const { return FEnds.size(); }

  private:
    struct TSlot
    {
        std::uint32_t Hash;   // the key's hash; its low bits are the slot's home
        std::uint32_t Number; // 0: empty; else the key's number + 1
    };
    static std::uint32_t Hash(std::string_view Key);
    std::string_view KeyAt(std::uint32_t Number) const;
    // Resizes the table to SlotCount slots (a power of two) and places every key again.
    void Rehash(std::size_t SlotCount);
    std::string FBlock;
    std::vector<std::size_t> FEnds; // where each key ends in FBlock; the previous end is its start
    std::vector<TSlot> FSlots;      // a power of two in size, at most half full
};
