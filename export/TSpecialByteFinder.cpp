/*
 * Finds the first byte of a range that belongs to a given set, testing 16 bytes at a time where
 * SSE2 is there and the set allows it. Assign splits the set: members below 0x80 become compare
 * vectors, while bytes from 0x80 up all count as candidates and are checked against the table.
 * Find gives the same result on either path.
 */
#include "export/TSpecialByteFinder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void TSpecialByteFinder::Assign(const std::array<bool, 256> &Special)
{
    FSpecial = Special;
    FLowSpecialCount = 0;
    FVectorScan = true;
    for (int Byte = 0; Byte < 0x80; ++Byte)
    {
        if (!Special[static_cast<std::size_t>(Byte)])
            continue;
        if (FLowSpecialCount == static_cast<int>(FLowSpecials.size()))
        {
            FVectorScan = false;
            break;
        }
        FLowSpecials[static_cast<std::size_t>(FLowSpecialCount++)] = static_cast<unsigned char>(Byte);
    }
    // Unused vectors repeat a member, or hold 0x80, which is a candidate anyway, so they add no
    // wrong hits.
    const unsigned char Fill = FLowSpecialCount > 0 ? FLowSpecials[0] : 0x80;
    for (int Index = 0; Index < 4; ++Index)
        FLowVectors[static_cast<std::size_t>(Index)].fill(
            Index < FLowSpecialCount ? FLowSpecials[static_cast<std::size_t>(Index)] : Fill);
}

const char *TSpecialByteFinder::FindByByte(const char *Begin, const char *End) const
{
    for (; Begin != End; ++Begin)
        if (FSpecial[static_cast<unsigned char>(*Begin)])
            return Begin;
    return End;
}

const char *TSpecialByteFinder::Find(const char *Begin, const char *End) const
{
#if defined(__SSE2__)
    if (FVectorScan)
    {
        __m128i Low[4];
        // An aligned load: FLowVectors has to stay on 16-byte boundaries.
        for (std::size_t Index = 0; Index < 4; ++Index)
            Low[Index] = _mm_load_si128(reinterpret_cast<const __m128i *>(FLowVectors[Index].data()));
        const char *const First = Begin;
        const auto Candidates = [&](const char *At) {
            const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(At));
            const __m128i Equal01 = _mm_or_si128(_mm_cmpeq_epi8(Bytes, Low[0]), _mm_cmpeq_epi8(Bytes, Low[1]));
            const __m128i Equal23 = _mm_or_si128(_mm_cmpeq_epi8(Bytes, Low[2]), _mm_cmpeq_epi8(Bytes, Low[3]));
            const __m128i Equal = _mm_or_si128(Equal01, Equal23);
            // The mask takes the top bit of each byte: a match sets it, and bytes from 0x80 up
            // have it already.
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(Equal, Bytes)));
        };
        const auto FirstSpecial = [&](const char *At, unsigned Mask) -> const char * {
            // Each step clears the lowest set bit: a binary mask of 1010 tests offset 1, then 3.
            for (; Mask != 0; Mask &= Mask - 1)
            {
                const int Offset = __builtin_ctz(Mask);
                if (FSpecial[static_cast<unsigned char>(At[Offset])])
                    return At + Offset;
            }
            return nullptr;
        };
        for (; End - Begin >= 16; Begin += 16)
            if (const char *Found = FirstSpecial(Begin, Candidates(Begin)))
                return Found;
        if (Begin == End)
            return End;
        // Of 40 bytes, 32 go in full blocks and the last load covers offsets 24 to 39. Ranges
        // shorter than 16 take the byte loop, as this load would start before First.
        if (End - First >= 16)
        {
            // The last, partial block: the 16 bytes ending at End. Those before Begin
            // were in a full block already and hold no special byte.
            const char *Found = FirstSpecial(End - 16, Candidates(End - 16));
            return Found != nullptr ? Found : End;
        }
    }
#endif
    return FindByByte(Begin, End);
}
