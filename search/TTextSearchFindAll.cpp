// FindAll and the filters that find its candidate windows.
//
// The scan's matches are exactly the windows, taken left to right, that compare equal
// to the pattern (and pass the whole-word test when asked), leaving out the windows
// that overlap a match taken: every shift of the scan passes over windows that cannot
// match only. So any filter that offers, in order, every window whose first and last
// bytes compare equal to the pattern's gives the same matches.
//
// Measured on the 100 MiB concatenation of the game's files (3.25 million lines,
// 32 bytes on average), processor time of FindAll over every line for an 8-letter
// word, best of ten, on a shared 2-core machine: the scan alone 23 ns a line, the SSE2
// filter (the last fewer than 16 windows of a line left to the scan) 16 ns, the
// AVX-512 filter 14 ns, and 10 ns with the prefetch below (3.2 GB/s).

#include "TTextSearch.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TESVOR_SEARCH_X86 1
#else
#define TESVOR_SEARCH_X86 0
#endif

namespace
{

constexpr int Sse2Windows = 16;
constexpr int PrefetchDistance = 512;
constexpr int Avx512Windows = 32;

// The driver searches the lines in order, and a line list keeps the texts of a file
// read in one piece one after the other; a hint to fetch the memory a few lines on
// hides most of the wait for it. A prefetch never faults and reads nothing for the
// program, so an address past the text is allowed.
inline void PrefetchFollowingText(const unsigned char *Text, int Length)
{
    __builtin_prefetch(Text + Length + PrefetchDistance);
}

} // namespace

TCandidateFilter TTextSearch::BestCandidateFilter()
{
    static const TCandidateFilter Best =
        CandidateFilterAvailable(TCandidateFilter::cfAvx512)
            ? TCandidateFilter::cfAvx512
            : (CandidateFilterAvailable(TCandidateFilter::cfSse2) ? TCandidateFilter::cfSse2
                                                                  : TCandidateFilter::cfScan);
    return Best;
}

bool TTextSearch::CandidateFilterAvailable(TCandidateFilter Filter)
{
    switch (Filter)
    {
    case TCandidateFilter::cfScan:
        return true;
    case TCandidateFilter::cfSse2:
        return TESVOR_SEARCH_X86 != 0;
    case TCandidateFilter::cfAvx512:
#if TESVOR_SEARCH_X86
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#else
        return false;
#endif
    }
    return false;
}

void TTextSearch::SetCandidateFilter(TCandidateFilter Value)
{
    FCandidateFilter = CandidateFilterAvailable(Value) ? Value : TCandidateFilter::cfScan;
}

int TTextSearch::FindAll(std::string_view Text)
{
    return FindAllUpTo(Text, std::numeric_limits<int>::max());
}

int TTextSearch::CountUpTo(std::string_view Text, int MaxCount)
{
    FKeepResults = false;
    const int Count = FindAllUpTo(Text, MaxCount);
    FKeepResults = true;
    return Count;
}

int TTextSearch::FindAllUpTo(std::string_view Text, int MaxResults)
{
    FResults.clear();
    FFound = 0;
    if (MaxResults <= 0)
        return 0;
    FResultLimit = static_cast<std::size_t>(MaxResults);
    if (!FShiftReady)
        InitShiftTable();
    if (!FEndBytesReady || Text.size() < static_cast<std::size_t>(FPatternLength))
        return FindAllWithScan(Text);
    const auto *Bytes = reinterpret_cast<const unsigned char *>(Text.data());
    const int Length = static_cast<int>(Text.size());
    switch (FCandidateFilter)
    {
    case TCandidateFilter::cfAvx512:
        return FindAllWithAvx512(Bytes, Length);
    case TCandidateFilter::cfSse2:
        return FindAllWithSse2(Bytes, Length);
    case TCandidateFilter::cfScan:
        break;
    }
    return FindAllWithScan(Text);
}

int TTextSearch::FindAllWithScan(std::string_view Text)
{
    for (int Position = FindFirst(Text); Position > 0 && !ResultsFull(); Position = Next())
        AddResult(Position);
    return static_cast<int>(FFound);
}

int TTextSearch::FinishFindAll(const unsigned char *Text, int Length)
{
    FTextLength = Length;
    FTextStart = Text;
    FTextEnd = Text + Length;
    FRun = Length;
    return static_cast<int>(FFound);
}

inline bool TTextSearch::TakeCandidates(const unsigned char *Text, int Length, int Base, unsigned Mask, int &NextStart)
{
    while (Mask != 0)
    {
        const int Start = Base + __builtin_ctz(Mask);
        Mask &= Mask - 1;
        if (Start < NextStart)
            continue;
        if (EqualsPatternAt(Text, Start) && (!FWholeWordOnly || IsWholeWordAt(Text, Length, Start)))
        {
            AddResult(Start + 1);
            NextStart = Start + FPatternLength;
            if (ResultsFull())
                return false;
        }
    }
    return true;
}

template <bool Sensitive> void TTextSearch::ScanWindowsFrom(const unsigned char *Text, int Length, int FirstWindow)
{
    const int M = FPatternLength;
    const unsigned char *Ct = FCompTable;
    const auto Value = [Ct](unsigned char Byte) { return Sensitive ? Byte : Ct[Byte]; };
    const auto *Folded = reinterpret_cast<const unsigned char *>(FFoldedPattern.data());
    const unsigned char LastValue = Folded[M - 1];
    int Run = FirstWindow + M - 1;
    while (Run < Length)
    {
        if (Value(Text[Run]) != LastValue)
        {
            Run += FShift[Value(Run + 1 < Length ? Text[Run + 1] : 0)];
            continue;
        }
        const unsigned char *Window = Text + (Run - M + 1);
        int I = 0;
        while (I < M && Folded[I] == Value(Window[I]))
            ++I;
        if (I == M && (!FWholeWordOnly || IsWholeWordAt(Text, Length, Run - M + 1)))
        {
            AddResult(Run - M + 2);
            if (ResultsFull())
                return;
            Run += M;
            continue;
        }
        Run += FMismatchStep;
        if (Run >= Length)
            break;
        Run += FShift[Value(Text[Run])] - 1;
    }
}

#if TESVOR_SEARCH_X86

int TTextSearch::FindAllWithSse2(const unsigned char *Text, int Length)
{
    PrefetchFollowingText(Text, Length);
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
        {
            // A 16-byte load would read past the line.
            if (FSensitive)
                ScanWindowsFrom<true>(Text, Length, Base);
            else
                ScanWindowsFrom<false>(Text, Length, Base);
            break;
        }
        const __m128i Starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Text + Base));
        const __m128i Ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Text + Base + M - 1));
        const __m128i StartHits = _mm_or_si128(_mm_cmpeq_epi8(Starts, First0), _mm_cmpeq_epi8(Starts, First1));
        const __m128i EndHits = _mm_or_si128(_mm_cmpeq_epi8(Ends, Last0), _mm_cmpeq_epi8(Ends, Last1));
        const auto Mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(StartHits, EndHits)));
        if (!TakeCandidates(Text, Length, Base, Mask, NextStart))
            break;
        Base = std::max(Base + Sse2Windows, NextStart);
    }
    return FinishFindAll(Text, Length);
}

// Masked loads read only the bytes of the windows asked for and never fault on the
// others, so the last windows of a line need no scalar code.
__attribute__((target("avx512bw,avx512vl"))) int TTextSearch::FindAllWithAvx512(const unsigned char *Text, int Length)
{
    PrefetchFollowingText(Text, Length);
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
        if (!TakeCandidates(Text, Length, Base, StartHits & EndHits & Wanted, NextStart))
            break;
        Base = std::max(Base + Avx512Windows, NextStart);
    }
    return FinishFindAll(Text, Length);
}

#else

int TTextSearch::FindAllWithSse2(const unsigned char *Text, int Length)
{
    return FindAllWithScan(std::string_view(reinterpret_cast<const char *>(Text), static_cast<std::size_t>(Length)));
}

int TTextSearch::FindAllWithAvx512(const unsigned char *Text, int Length)
{
    return FindAllWithSse2(Text, Length);
}

#endif
