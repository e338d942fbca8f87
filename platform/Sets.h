/*
 * Keeps a set of enumeration members in one integer, so that union, difference, intersection and
 * comparison are single bit operations on whole sets. Bit turns a member into its mask, and the
 * other operations combine such masks with FBits.
 */
#pragma once
// A set over an enumeration stored as a bit set: member with ordinal n is bit n.
// TFontStyles, TStatusChanges and TSearchOptions are instances of it.

#include <initializer_list>
#include <type_traits>

template <typename Enum, typename Bits> class TSet
{
  public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<Enum> Members)
    {
        for (Enum Member : Members)
            FBits = static_cast<Bits>(FBits | Bit(Member));
    }
    // Raw is taken unmasked: a bit that belongs to no member stays, and counts in Empty and in
    // comparisons.
    static constexpr TSet FromBits(Bits Raw)
    {
        TSet Result;
        Result.FBits = Raw;
        return Result;
    }

    constexpr Bits ToBits() const { return FBits; }
    constexpr bool Contains(Enum Member) const { return (FBits & Bit(Member)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }

    constexpr TSet &Include(Enum Member)
    {
        FBits = static_cast<Bits>(FBits | Bit(Member));
        return *this;
    }
    constexpr TSet &Exclude(Enum Member)
    {
        // The complement of a small type is computed as int, hence the cast back to Bits.
        FBits = static_cast<Bits>(FBits & ~Bit(Member));
        return *this;
    }

    friend constexpr TSet operator+(TSet A, TSet B) { return FromBits(static_cast<Bits>(A.FBits | B.FBits)); }
    // Bits 0 and 1 (3) minus bits 1 and 2 (6) leave bit 0 (1); members of B that A lacks have no
    // effect.
    friend constexpr TSet operator-(TSet A, TSet B) { return FromBits(static_cast<Bits>(A.FBits & ~B.FBits)); }
    friend constexpr TSet operator*(TSet A, TSet B) { return FromBits(static_cast<Bits>(A.FBits & B.FBits)); }
    friend constexpr bool operator==(TSet A, TSet B) { return A.FBits == B.FBits; }
    friend constexpr bool operator!=(TSet A, TSet B) { return A.FBits != B.FBits; }
    constexpr TSet &operator+=(TSet Other) { return *this = *this + Other; }
    constexpr TSet &operator-=(TSet Other) { return *this = *this - Other; }

  private:
    static constexpr Bits Bit(Enum Member)
    {
        // The ordinal must be below the width of Bits: in 8 bits, ordinal 3 gives 8, but ordinal 8
        // would be cut to 0 and the member lost.
        return static_cast<Bits>(Bits{1} << static_cast<std::underlying_type_t<Enum>>(Member));
    }
    Bits FBits = 0;
};
