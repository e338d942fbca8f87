#include "TTextSearch.h"

#include "Exceptions.h"
#include "SearchTables.h"
#include "TSelTextTarget.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define TESVOR_SEARCH_PREFILTER 1
#else
#define TESVOR_SEARCH_PREFILTER 0
#endif

namespace {

#if TESVOR_SEARCH_PREFILTER
// Bit i is set when the window starting at Window[i] has a first byte among First and
// a last byte (at Window[i + LastOffset]) among Last: 16 windows per call.
inline unsigned CandidateMask(const unsigned char *Window, int LastOffset, __m128i First0, __m128i First1,
                              __m128i Last0, __m128i Last1)
{
    const __m128i Starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Window));
    const __m128i Ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Window + LastOffset));
    const __m128i StartHits = _mm_or_si128(_mm_cmpeq_epi8(Starts, First0), _mm_cmpeq_epi8(Starts, First1));
    const __m128i EndHits = _mm_or_si128(_mm_cmpeq_epi8(Ends, Last0), _mm_cmpeq_epi8(Ends, Last1));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(StartHits, EndHits)));
}
#endif

// A text shorter than 16 windows is copied into a buffer of this size, so that the
// vector loads never read past the caller's text; patterns longer than
// TailBufferSize - 15 bytes use the plain scan.
constexpr int TailBufferSize = 64;
constexpr int BlockWindows = 16;

// The bytes whose comparison value equals that of Byte; false when there are more
// than two (never in Windows-1252, but the prefilter relies on it).
bool EquivalentBytes(const unsigned char *CompTable, unsigned char Byte, std::array<unsigned char, 2> &Out)
{
    int Count = 0;
    for (int B = 0; B < 256; ++B)
        if (CompTable[B] == CompTable[Byte])
        {
            if (Count == 2)
                return false;
            Out[static_cast<std::size_t>(Count++)] = static_cast<unsigned char>(B);
        }
    if (Count == 1)
        Out[1] = Out[0];
    return true;
}

} // namespace

TTextSearch::TTextSearch()
    : FCompTable(SearchTables::MakeCompTable(false)), FDelimTable(SearchTables::MakeDelimiterTable())
{
}

TTextSearch::~TTextSearch() = default;

std::string TTextSearch::GetPattern() const
{
    return FPattern;
}

void TTextSearch::SetPattern(const std::string &Value)
{
    if (Value == FPattern)
        return;
    FPattern = Value;
    FShiftReady = false;
}

int TTextSearch::GetLength(int) const
{
    return FPatternLength;
}

int TTextSearch::GetResult(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FResults.size()))
        return 0;
    return FResults[static_cast<std::size_t>(Index)];
}

int TTextSearch::GetResultCount() const
{
    return static_cast<int>(FResults.size());
}

void TTextSearch::SetOptions(TSearchOptions Value)
{
    SetSensitive(Value.Contains(ssoMatchCase));
    FWholeWordOnly = Value.Contains(ssoWholeWord);
}

void TTextSearch::SetSensitive(bool Value)
{
    if (Value == FSensitive)
        return;
    FSensitive = Value;
    FCompTable = SearchTables::MakeCompTable(Value);
    FShiftReady = false;
}

void TTextSearch::Replace(const std::string &AReplace, TObject *AEditor)
{
    auto *Target = dynamic_cast<TSelTextTarget *>(AEditor);
    if (Target == nullptr)
        throw EEditControlError("The search engine can only replace text in an editor control");
    Target->SetSelTextExternal(AReplace);
}

void TTextSearch::InitShiftTable()
{
    const int M = static_cast<int>(FPattern.size());
    FPatternLength = M;
    if (M == 0)
        throw Exception("Pattern is empty");
    const auto *P = reinterpret_cast<const unsigned char *>(FPattern.data());

    // Each value's entry reflects its last occurrence in the pattern: P[M-1] gets 1.
    FShift.fill(M + 1);
    for (int I = 0; I < M; ++I)
        FShift[FCompTable[P[I]]] = M - I;

    // Smallest K with 1 <= K < M and P[M-1-K] comparing equal to P[M-1]; M when none.
    FMismatchStep = M;
    for (int K = 1; K < M; ++K)
        if (FCompTable[P[M - 1 - K]] == FCompTable[P[M - 1]])
        {
            FMismatchStep = K;
            break;
        }

    FFoldedPattern.resize(FPattern.size());
    for (int I = 0; I < M; ++I)
        FFoldedPattern[static_cast<std::size_t>(I)] = static_cast<char>(FCompTable[P[I]]);
    FPrefilterReady = TESVOR_SEARCH_PREFILTER && M + BlockWindows - 1 <= TailBufferSize &&
                      EquivalentBytes(FCompTable, P[0], FFirstBytes) &&
                      EquivalentBytes(FCompTable, P[M - 1], FLastBytes);
    FShiftReady = true;
}

unsigned char TTextSearch::TextAt(int I) const
{
    return I < FTextLength ? FTextStart[I] : 0;
}

int TTextSearch::FindFirst(std::string_view Text)
{
    if (!FShiftReady)
        InitShiftTable();
    FTextLength = static_cast<int>(Text.size());
    FTextStart = reinterpret_cast<const unsigned char *>(Text.data());
    FTextEnd = FTextStart + Text.size();
    if (FTextLength < FPatternLength)
    {
        FRun = FTextLength; // nothing to scan: the scan is over
        return 0;
    }
    FRun = -1;
    return Next();
}

int TTextSearch::Next()
{
    const int M = FPatternLength;
    const int N = FTextLength;
    const unsigned char *Ct = FCompTable;
    const auto *P = reinterpret_cast<const unsigned char *>(FPattern.data());
    const unsigned char LastValue = Ct[P[M - 1]];

    FRun += M;
    while (FRun < N)
    {
        if (Ct[FTextStart[FRun]] != LastValue)
        {
            // Sunday: the byte just after the window decides the shift (0 past the end).
            FRun += FShift[Ct[TextAt(FRun + 1)]];
            continue;
        }
        const unsigned char *Window = FTextStart + (FRun - M + 1);
        int I = 0;
        while (I < M && Ct[P[I]] == Ct[Window[I]])
            ++I;
        if (I == M && (!FWholeWordOnly || TestWholeWord()))
            return FRun - M + 2;
        // Horspool: no shorter step can align an equal value under the window's end.
        FRun += FMismatchStep;
        if (FRun >= N)
            break;
        FRun += FShift[Ct[FTextStart[FRun]]] - 1;
    }
    return 0;
}

bool TTextSearch::GetFinished() const
{
    return FRun >= FTextLength || FPatternLength >= FTextLength;
}

bool TTextSearch::TestWholeWord() const
{
    const int End = FRun;
    const int Start = End - FPatternLength + 1;
    return (Start == 0 || FDelimTable[FTextStart[Start - 1]]) && FDelimTable[TextAt(End + 1)];
}

bool TTextSearch::IsWholeWordAt(const unsigned char *Text, int Length, int Start) const
{
    const int After = Start + FPatternLength;
    return (Start == 0 || FDelimTable[Text[Start - 1]]) && FDelimTable[After < Length ? Text[After] : 0];
}

bool TTextSearch::EqualsPatternAt(const unsigned char *Text, int Start) const
{
    const int M = FPatternLength;
    if (FSensitive)
        return std::memcmp(Text + Start, FPattern.data(), static_cast<std::size_t>(M)) == 0;
    const auto *Folded = reinterpret_cast<const unsigned char *>(FFoldedPattern.data());
    for (int I = 0; I < M; ++I)
        if (FCompTable[Text[Start + I]] != Folded[I])
            return false;
    return true;
}

void TTextSearch::FixResults(int First, int Delta)
{
    if (Delta == 0)
        return;
    for (auto It = FResults.rbegin(); It != FResults.rend() && *It > First; ++It)
        *It -= Delta;
}

int TTextSearch::FindAll(std::string_view Text)
{
    FResults.clear();
    if (!FShiftReady)
        InitShiftTable();
    if (FPrefilterReady && Text.size() >= static_cast<std::size_t>(FPatternLength))
        return FindAllWithPrefilter(reinterpret_cast<const unsigned char *>(Text.data()),
                                    static_cast<int>(Text.size()));
    return FindAllWithScan(Text);
}

int TTextSearch::FindAllWithScan(std::string_view Text)
{
    for (int Position = FindFirst(Text); Position > 0; Position = Next())
        FResults.push_back(Position);
    return static_cast<int>(FResults.size());
}

// The scan's matches are exactly the windows, taken left to right, that compare equal
// to the pattern (and pass the whole-word test when asked), skipping the windows that
// overlap a match taken: every shift of the scan passes over impossible windows only.
// So it is enough to test, in order, the windows whose first and last bytes fit.
int TTextSearch::FindAllWithPrefilter(const unsigned char *Text, int Length)
{
#if TESVOR_SEARCH_PREFILTER
    const int M = FPatternLength;
    const int Windows = Length - M + 1;
    const __m128i First0 = _mm_set1_epi8(static_cast<char>(FFirstBytes[0]));
    const __m128i First1 = _mm_set1_epi8(static_cast<char>(FFirstBytes[1]));
    const __m128i Last0 = _mm_set1_epi8(static_cast<char>(FLastBytes[0]));
    const __m128i Last1 = _mm_set1_epi8(static_cast<char>(FLastBytes[1]));

    int NextStart = 0; // no match may begin before it
    int Base = 0;
    while (Base < Windows)
    {
        unsigned Mask;
        if (Base + BlockWindows <= Windows)
            Mask = CandidateMask(Text + Base, M - 1, First0, First1, Last0, Last1);
        else
        {
            // Fewer than 16 windows left: Length - Base < 16 + M - 1 <= TailBufferSize.
            alignas(16) unsigned char Tail[TailBufferSize] = {};
            std::memcpy(Tail, Text + Base, static_cast<std::size_t>(Length - Base));
            Mask = CandidateMask(Tail, M - 1, First0, First1, Last0, Last1) & ((1u << (Windows - Base)) - 1);
        }
        while (Mask != 0)
        {
            const int Start = Base + __builtin_ctz(Mask);
            Mask &= Mask - 1;
            if (Start < NextStart)
                continue;
            if (EqualsPatternAt(Text, Start) && (!FWholeWordOnly || IsWholeWordAt(Text, Length, Start)))
            {
                FResults.push_back(Start + 1);
                NextStart = Start + M;
            }
        }
        Base = std::max(Base + BlockWindows, NextStart);
    }
    // Leave the scan state as a finished FindFirst/Next scan of this text would.
    FTextLength = Length;
    FTextStart = Text;
    FTextEnd = Text + Length;
    FRun = Length;
    return static_cast<int>(FResults.size());
#else
    return FindAllWithScan(std::string_view(reinterpret_cast<const char *>(Text), static_cast<std::size_t>(Length)));
#endif
}
