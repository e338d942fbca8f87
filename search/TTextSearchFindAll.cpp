// FindAll over the candidate windows the filters of TByteCandidateFilter offer.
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

#include "search/TTextSearch.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

constexpr int PrefetchDistance = 512;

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
    return TByteCandidateFilter::Best();
}

bool TTextSearch::CandidateFilterAvailable(TCandidateFilter Filter)
{
    return TByteCandidateFilter::Available(Filter);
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

int TTextSearch::FindAllWithSse2(const unsigned char *Text, int Length)
{
    PrefetchFollowingText(Text, Length);
    const int ScanFrom = FFilter.OfferSse2(Text, Length, [this, Text, Length](int Base, unsigned Mask, int &NextStart) {
        return TakeCandidates(Text, Length, Base, Mask, NextStart);
    });
    return ScanRestAndFinish(Text, Length, ScanFrom);
}

int TTextSearch::FindAllWithAvx512(const unsigned char *Text, int Length)
{
    PrefetchFollowingText(Text, Length);
    const int ScanFrom =
        FFilter.OfferAvx512(Text, Length, [this, Text, Length](int Base, unsigned Mask, int &NextStart) {
            return TakeCandidates(Text, Length, Base, Mask, NextStart);
        });
    return ScanRestAndFinish(Text, Length, ScanFrom);
}

int TTextSearch::ScanRestAndFinish(const unsigned char *Text, int Length, int FirstWindow)
{
    if (FirstWindow < Length - FPatternLength + 1)
    {
        if (FSensitive)
            ScanWindowsFrom<true>(Text, Length, FirstWindow);
        else
            ScanWindowsFrom<false>(Text, Length, FirstWindow);
    }
    return FinishFindAll(Text, Length);
}
