#pragma once
// Finding the end of a line: the first carriage return (13), line feed (10) or zero
// byte in a block. Sixteen bytes at a time where SSE2 is there (always on x86-64),
// since this loop is most of the work of reading a file once its bytes are in memory.

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LineBreakScan
{

inline bool IsBreakByte(char Byte)
{
    return Byte == '\r' || Byte == '\n' || Byte == '\0';
}

// The first break byte in [First, Last), or Last.
inline const char *FindBreak(const char *First, const char *Last)
{
#if defined(__SSE2__)
    const __m128i Cr = _mm_set1_epi8('\r');
    const __m128i Lf = _mm_set1_epi8('\n');
    const __m128i Zero = _mm_setzero_si128();
    while (Last - First >= 16)
    {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(First));
        const __m128i Hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Bytes, Cr), _mm_cmpeq_epi8(Bytes, Lf)),
                                          _mm_cmpeq_epi8(Bytes, Zero));
        const int Mask = _mm_movemask_epi8(Hits);
        if (Mask != 0)
            return First + __builtin_ctz(static_cast<unsigned>(Mask));
        First += 16;
    }
#endif
    while (First < Last && !IsBreakByte(*First))
        ++First;
    return First;
}

} // namespace LineBreakScan
