#pragma once
// The vector filters behind FindAll: they offer, left to right, the windows of a line
// whose first and last bytes compare equal to the pattern's first and last byte (two
// byte values each at most, a value repeated when it stands alone); the search engine
// compares each window offered in full and takes the matches.
//
// The processor paths: the skip-table scan alone (cfScan, any processor), SSE2 (16
// windows per step, x86-64 only; the last fewer than 16 windows of a line are left to
// the scan) and AVX-512 BW+VL (32 windows per step with masked loads, so no window is
// left over). Best() picks the fastest the processor runs, asking the processor once
// per process; an engine may be set to a slower one. No threads are involved: a filter
// runs on the caller's thread, inside the call that asks for it.

#include <algorithm>
#include <array>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TESVOR_SEARCH_X86 1
#else
#define TESVOR_SEARCH_X86 0
#endif

// How FindAll finds the windows it compares in full. Every filter gives the same matches.
enum class TCandidateFilter
{
    cfScan,   // the skip-table scan of FindFirst/Next
    cfSse2,   // 16 windows per step; the last fewer than 16 by the scan
    cfAvx512, // 32 windows per step with masked loads, so no window is left for the scan
};

class TByteCandidateFilter
{
  public:
    // The fastest filter this processor runs.
    static TCandidateFilter Best();
    static bool Available(TCandidateFilter Filter);

    // The pattern's length and the byte values its first and last byte compare equal to.
    void SetPatternEnds(int PatternLength, const std::array<unsigned char, 2> &FirstBytes,
                        const std::array<unsigned char, 2> &LastBytes)
    {
        FPatternLength = PatternLength;
        FFirstBytes = FirstBytes;
        FLastBytes = LastBytes;
    }

    // Offers the windows of Text (Length bytes, not shorter than the pattern) in steps:
    // Take(Base, Mask, NextStart) gets the candidate windows Base + bit of Mask, must
    // move NextStart past each match it takes (no window before it is offered again)
    // and returns false to stop. The result is the first window left for the scan: the
    // number of windows when none is left.
    template <class TTake> int OfferSse2(const unsigned char *Text, int Length, TTake &&Take) const;
    template <class TTake> int OfferAvx512(const unsigned char *Text, int Length, TTake &&Take) const;

  private:
    static constexpr int Sse2Windows = 16;
    static constexpr int Avx512Windows = 32;

    int FPatternLength = 0;
    std::array<unsigned char, 2> FFirstBytes{};
    std::array<unsigned char, 2> FLastBytes{};
};

#if TESVOR_SEARCH_X86

template <class TTake> int TByteCandidateFilter::OfferSse2(const unsigned char *Text, int Length, TTake &&Take) const
{
    const int M = FPatternLength;
    const int Windows = Length - M + 1;
    const __m128i First0 = _mm_set1_epi8(static_cast<char>(FFirstBytes[0]));
    const __m128i First1 = _mm_set1_epi8(static_cast<char>(FFirstBytes[1]));
    const __m128i Last0 = _mm_set1_epi8(static_cast<char>(FLastBytes[0]));
    const __m128i Last1 = _mm_set1_epi8(static_cast<char>(FLastBytes[1]));
    int NextStart = 0;
    int Base = 0;
    while (Base < Windows)
    {
        if (Windows - Base < Sse2Windows)
            return Base; // a 16-byte load would read past the line
        const __m128i Starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Text + Base));
        const __m128i Ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Text + Base + M - 1));
        const __m128i StartHits = _mm_or_si128(_mm_cmpeq_epi8(Starts, First0), _mm_cmpeq_epi8(Starts, First1));
        const __m128i EndHits = _mm_or_si128(_mm_cmpeq_epi8(Ends, Last0), _mm_cmpeq_epi8(Ends, Last1));
        const auto Mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(StartHits, EndHits)));
        if (!Take(Base, Mask, NextStart))
            break;
        Base = std::max(Base + Sse2Windows, NextStart);
    }
    return Windows;
}

// Masked loads read only the bytes of the windows asked for and never fault on the
// others, so the last windows of a line need no scalar code.
template <class TTake>
__attribute__((target("avx512bw,avx512vl"))) int TByteCandidateFilter::OfferAvx512(const unsigned char *Text,
                                                                                   int Length, TTake &&Take) const
{
    const int M = FPatternLength;
    const int Windows = Length - M + 1;
    const __m256i First0 = _mm256_set1_epi8(static_cast<char>(FFirstBytes[0]));
    const __m256i First1 = _mm256_set1_epi8(static_cast<char>(FFirstBytes[1]));
    const __m256i Last0 = _mm256_set1_epi8(static_cast<char>(FLastBytes[0]));
    const __m256i Last1 = _mm256_set1_epi8(static_cast<char>(FLastBytes[1]));
    int NextStart = 0;
    int Base = 0;
    while (Base < Windows)
    {
        const int Count = Windows - Base;
        const __mmask32 Wanted = Count >= Avx512Windows ? ~__mmask32{0} : (__mmask32{1} << Count) - 1;
        const __m256i Starts = _mm256_maskz_loadu_epi8(Wanted, Text + Base);
        const __m256i Ends = _mm256_maskz_loadu_epi8(Wanted, Text + Base + M - 1);
        const __mmask32 StartHits = _mm256_cmpeq_epi8_mask(Starts, First0) | _mm256_cmpeq_epi8_mask(Starts, First1);
        const __mmask32 EndHits = _mm256_cmpeq_epi8_mask(Ends, Last0) | _mm256_cmpeq_epi8_mask(Ends, Last1);
        if (!Take(Base, StartHits & EndHits & Wanted, NextStart))
            break;
        Base = std::max(Base + Avx512Windows, NextStart);
    }
    return Windows;
}

#else

// No vector path: every window is left for the scan.
template <class TTake> int TByteCandidateFilter::OfferSse2(const unsigned char *, int, TTake &&) const
{
    return 0;
}

template <class TTake> int TByteCandidateFilter::OfferAvx512(const unsigned char *, int, TTake &&) const
{
    return 0;
}

#endif
