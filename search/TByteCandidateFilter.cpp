/*
 * Chooses the candidate filter for this processor: Best asks Available for AVX-512, then SSE2, and
 * falls back to the scan, keeping the answer in a static.
 */
#include "search/TByteCandidateFilter.h"

TCandidateFilter TByteCandidateFilter::Best()
{
    static const TCandidateFilter Fastest =
        Available(TCandidateFilter::cfAvx512)
            ? TCandidateFilter::cfAvx512
            : (Available(TCandidateFilter::cfSse2) ? TCandidateFilter::cfSse2 : TCandidateFilter::cfScan);
    return Fastest;
}

bool TByteCandidateFilter::Available(TCandidateFilter Filter)
{
    switch (Filter)
    {
    case TCandidateFilter::cfScan:
        return true;
    case TCandidateFilter::cfSse2:
        return TESVOR_SEARCH_X86 != 0;
    case TCandidateFilter::cfAvx512:
#if TESVOR_SEARCH_X86
        // OfferAvx512 compares bytes into masks on 256-bit registers, which takes both BW and VL.
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#else
        return false;
#endif
    }
    return false;
}
