/*
 * Stores each distinct key once and finds it by linear probing. Adding writes the translated key
 * at the end of the block, hashes it there, and either records its end and number or cuts it off
 * again. Slots hold a hash and a number rather than a pointer, so the block may move as it grows.
 * Keys are never removed singly, so a probe may stop at the first empty slot.
 */
#include "highlight/TSortKeyTable.h"

#include "platform/CodePage.h"

#include <array>
#include <cstring>

namespace
{

constexpr std::size_t FirstSlotCount = 16;

// The smallest power of two at least twice Keys: the table stays at most half full.
std::size_t SlotCountFor(std::size_t Keys)
{
    // 8 keys fit in 16 slots; 9 need 18, so the count doubles to 32, just as AddKeyOf grows after
    // the ninth.
    std::size_t Count = FirstSlotCount;
    while (Count < Keys * 2)
        Count *= 2;
    return Count;
}

} // namespace

void TSortKeyTable::Clear()
{
    FBlock.clear();
    FEnds.clear();
    FSlots.clear();
}

void TSortKeyTable::Reserve(std::size_t Keys, std::size_t Bytes)
{
    FBlock.reserve(Bytes);
    FEnds.reserve(Keys);
    const std::size_t Slots = SlotCountFor(Keys);
    if (Slots > FSlots.size())
        Rehash(Slots);
}

// Eight bytes at a time through a multiply and a shift, then a final mix, so that keys
// differing only in their last bytes spread over the low bits too.
std::uint32_t TSortKeyTable::Hash(std::string_view Key)
{
    constexpr std::uint64_t Multiplier = 0xBF58476D1CE4E5B9ULL;
    std::uint64_t Value = 0x9E3779B97F4A7C15ULL ^ Key.size();
    std::size_t I = 0;
    for (; I + 8 <= Key.size(); I += 8)
    {
        std::uint64_t Word;
        std::memcpy(&Word, Key.data() + I, 8);
        Value = (Value ^ Word) * Multiplier;
        Value ^= Value >> 31;
    }
    if (I < Key.size())
    {
        // The unused bytes stay zero, so the last word is the same for equal keys; the size mixed
        // in at the start tells apart keys that differ only in trailing zero bytes.
        std::uint64_t Word = 0;
        std::memcpy(&Word, Key.data() + I, Key.size() - I);
        Value = (Value ^ Word) * Multiplier;
        Value ^= Value >> 31;
    }
    Value ^= Value >> 29;
    Value *= 0x94D049BB133111EBULL;
    Value ^= Value >> 32;
    return static_cast<std::uint32_t>(Value);
}

std::string_view TSortKeyTable::KeyAt(std::uint32_t Number) const
{
    // With ends 3 and 7, key 0 is bytes 0 to 2 and key 1 is bytes 3 to 6.
    const std::size_t Start = Number == 0 ? 0 : FEnds[Number - 1];
    return std::string_view(FBlock).substr(Start, FEnds[Number] - Start);
}

void TSortKeyTable::Rehash(std::size_t SlotCount)
{
    std::vector<TSlot> Old(SlotCount, TSlot{0, 0});
    Old.swap(FSlots);
    const std::size_t Mask = FSlots.size() - 1;
    for (const TSlot &Slot : Old)
    {
        if (Slot.Number == 0)
            continue;
        // The keys are known to differ, so the stored hash is enough to place them and no key
        // bytes are read. With 16 slots a probe from 15 goes on at 0.
        std::size_t At = Slot.Hash & Mask;
        while (FSlots[At].Number != 0)
            At = (At + 1) & Mask;
        FSlots[At] = Slot;
    }
}

void TSortKeyTable::AddKeyOf(std::string_view Text)
{
    // The key goes to the end of the block first; a key the set has is taken back.
    const std::size_t Start = FBlock.size();
    FBlock.resize(Start + Text.size());
    const std::array<unsigned char, 256> &Rank = CodePage::SortRanks();
    for (std::size_t I = 0; I < Text.size(); ++I)
        FBlock[Start + I] = static_cast<char>(Rank[static_cast<unsigned char>(Text[I])]);
    const std::string_view Key = std::string_view(FBlock).substr(Start);
    const std::uint32_t KeyHash = Hash(Key);
    if (FSlots.empty())
        Rehash(FirstSlotCount);
    std::size_t Mask = FSlots.size() - 1;
    std::size_t At = KeyHash & Mask;
    for (; FSlots[At].Number != 0; At = (At + 1) & Mask)
    {
        // Comparing hashes first spares most reads of the block; equal hashes alone do not prove
        // equal keys.
        if (FSlots[At].Hash == KeyHash && KeyAt(FSlots[At].Number - 1) == Key)
        {
            FBlock.resize(Start);
            return;
        }
    }
    FEnds.push_back(FBlock.size());
    FSlots[At] = TSlot{KeyHash, static_cast<std::uint32_t>(FEnds.size())};
    // Growing after the insert leaves empty slots for the next probe to end on.
    if (FEnds.size() * 2 > FSlots.size())
        Rehash(FSlots.size() * 2);
}

bool TSortKeyTable::Contains(std::string_view Key) const
{
    if (FSlots.empty())
        return false;
    const std::uint32_t KeyHash = Hash(Key);
    const std::size_t Mask = FSlots.size() - 1;
    for (std::size_t At = KeyHash & Mask; FSlots[At].Number != 0; At = (At + 1) & Mask)
        if (FSlots[At].Hash == KeyHash && KeyAt(FSlots[At].Number - 1) == Key)
            return true;
    return false;
}
