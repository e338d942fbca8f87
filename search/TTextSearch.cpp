/*
 * Finds a pattern in one line of text by sliding a window whose last byte is at FRun. SetPattern
 * and SetSensitive only clear FShiftReady; the next FindFirst then has InitShiftTable rebuild the
 * skip distances before Next scans. Each Next resumes from the FRun the previous call left, so the
 * text, pattern and case setting must stay the same in between. Positions handed out are 1-based,
 * which leaves 0 free to mean no match.
 */
#include "search/TTextSearch.h"

#include "platform/Exceptions.h"
#include "search/SearchTables.h"
#include "search/TSelTextTarget.h"

#include <algorithm>
#include <cstring>

namespace
{

// The bytes whose comparison value equals that of Byte; false when there are more
// than two (never in Windows-1252, but the prefilter relies on it).
bool EquivalentBytes(const unsigned char *CompTable, unsigned char Byte, std::array<unsigned char, 2> &Out)
{
    // Byte equals itself, so at least one is found. With folding, 'a' gives {'A', 'a'}, while '7'
    // stands alone and is stored twice so that both slots hold a usable value.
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

// The folded table goes with the initial false of FSensitive; SetSensitive changes the two
// together.
TTextSearch::TTextSearch()
    : FCompTable(SearchTables::MakeCompTable(false)), FDelimTable(SearchTables::MakeDelimiterTable()),
      FCandidateFilter(BestCandidateFilter())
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
    // GetLength keeps giving the old pattern's length until InitShiftTable runs again.
    FPattern = Value;
    FShiftReady = false;
}

TByteCount TTextSearch::GetLength(int) const
{
    return FPatternLength;
}

TByteColumn TTextSearch::GetResult(int Index) const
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
    // The cast gives null both for a null AEditor and for one that is not a TSelTextTarget, so
    // both cases throw.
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
    // For "abca", a gets 4 and then 1, b gets 3, c gets 2, and every other value keeps M + 1 = 5,
    // which moves the window wholly past that byte.
    for (int I = 0; I < M; ++I)
        FShift[FCompTable[P[I]]] = M - I;

    // Smallest K with 1 <= K < M and P[M-1-K] comparing equal to P[M-1]; M when none.
    FMismatchStep = M;
    // "abca" gives 3: the nearest earlier value equal to the last one is at index 0.
    for (int K = 1; K < M; ++K)
        if (FCompTable[P[M - 1 - K]] == FCompTable[P[M - 1]])
        {
            FMismatchStep = K;
            break;
        }

    FFoldedPattern.resize(FPattern.size());
    for (int I = 0; I < M; ++I)
        FFoldedPattern[static_cast<std::size_t>(I)] = static_cast<char>(FCompTable[P[I]]);
    std::array<unsigned char, 2> FirstBytes{};
    std::array<unsigned char, 2> LastBytes{};
    FEndBytesReady = EquivalentBytes(FCompTable, P[0], FirstBytes) && EquivalentBytes(FCompTable, P[M - 1], LastBytes);
    FFilter.SetPatternEnds(M, FirstBytes, LastBytes);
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

    // From -1 this reaches the end of the first window. After a match it steps over the whole
    // match: "aa" in "aaaaa" is found at 1 and 3, then FRun is 5 and the scan ends.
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
        // FShift counts from the byte after the window, hence the - 1. For "abca", a b under the
        // new end moves the window 3 - 1 = 2 to line up the two b's, and an a moves it 0.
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

// Start + FPatternLength must not pass the end of Text, as neither path checks it. The identity
// table leaves bytes unchanged, so memcmp is enough when case matters.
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
    // Relies on FResults being in ascending order, so the walk from the back can stop at the first
    // position not above First: {3, 10, 20} with First 5 and Delta 2 becomes {3, 8, 18}.
    for (auto It = FResults.rbegin(); It != FResults.rend() && *It > First; ++It)
        *It -= Delta;
}
