#pragma once
// The search engine: a skip-table scan of one line of the Boyer-Moore family. Sunday's
// quick search (the shift comes from the byte just after the window) with a Horspool
// step after a failed full comparison. Matches never overlap and are found left to
// right. Bytes are compared through a 256-entry comparison table (identity or
// Windows-1252 lower case), so ignoring case costs one lookup per byte.
//
// FindFirst/Next are the scan itself. FindAll gives exactly the matches FindFirst/Next
// would give, but usually finds its candidate windows with a vector filter on the first
// and last byte of the pattern (TByteCandidateFilter): most lines of a document hold no match at all, and
// most are short (32 bytes on average in the game's files), so the fixed cost of a line
// counts as much as the scan.

#include "search/TByteCandidateFilter.h"
#include "search/TTextSearchCustom.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class TTextSearch : public TTextSearchCustom
{
  public:
    TTextSearch();
    ~TTextSearch() override;

    std::string GetPattern() const override;
    // A text equal to the pattern (byte for byte) changes nothing.
    void SetPattern(const std::string &Value) override;
    // The pattern's length, whatever the index.
    TByteCount GetLength(int Index) const override;
    // The Index-th 1-based match position of the last FindAll; 0 when out of range.
    TByteColumn GetResult(int Index) const override;
    int GetResultCount() const override;
    // Reads ssoMatchCase and ssoWholeWord; ignores the rest.
    void SetOptions(TSearchOptions Value) override;
    int FindAll(std::string_view Text) override;
    int FindAllUpTo(std::string_view Text, int MaxResults) override;
    int CountUpTo(std::string_view Text, int MaxCount) override;
    // AEditor must implement TSelTextTarget (the editor control does).
    void Replace(const std::string &AReplace, TObject *AEditor) override;

    bool GetSensitive() const { return FSensitive; }
    void SetSensitive(bool Value);
    bool GetWholeWordOnly() const { return FWholeWordOnly; }

    // Starts a scan of Text (which must stay alive and unchanged while Next is called)
    // and returns the 1-based position of the first match, or 0.
    int FindFirst(std::string_view Text);
    // The 1-based position of the next match of the scan, or 0.
    int Next();
    // True when the scan has reached the end of its text, or the pattern is not
    // shorter than the text.
    bool GetFinished() const;

    // Subtracts Delta from every result greater than First.
    void FixResults(int First, int Delta);

    // Builds the skip table, the mismatch step and the pattern length; throws
    // Exception("Pattern is empty") for an empty pattern. FindFirst and FindAll call it
    // when the pattern or the case setting has changed.
    void InitShiftTable();
    // The skip distance of a comparison value, the mismatch step and the pattern
    // length, as the last InitShiftTable left them.
    int GetShift(unsigned char Value) const { return FShift[Value]; }
    int GetMismatchStep() const { return FMismatchStep; }
    int GetPatternLength() const { return FPatternLength; }

    // The fastest filter this processor runs; new engines use it.
    static TCandidateFilter BestCandidateFilter();
    static bool CandidateFilterAvailable(TCandidateFilter Filter);
    TCandidateFilter GetCandidateFilter() const { return FCandidateFilter; }
    // An unavailable filter is replaced by the scan.
    void SetCandidateFilter(TCandidateFilter Value);

  protected:
    // Whether the match ending at FRun is a whole word, judged on the raw bytes; the
    // end of the text counts as a delimiter.
    bool TestWholeWord() const;

  private:
    // Byte I of the scanned text; the byte at FTextLength reads as 0.
    unsigned char TextAt(int I) const;
    bool IsWholeWordAt(const unsigned char *Text, int Length, int Start) const;
    bool EqualsPatternAt(const unsigned char *Text, int Start) const;
    int FindAllWithScan(std::string_view Text);
    // FindAll with the filter's SSE2 or AVX-512 path offering the candidate windows.
    int FindAllWithSse2(const unsigned char *Text, int Length);
    int FindAllWithAvx512(const unsigned char *Text, int Length);
    // Collects the matches among the candidate windows Base + bit of Mask; none may
    // begin before NextStart, which moves past each match taken.
    // False once FResultLimit matches are collected.
    bool TakeCandidates(const unsigned char *Text, int Length, int Base, unsigned Mask, int &NextStart);
    bool ResultsFull() const { return FFound >= FResultLimit; }
    void AddResult(int Position)
    {
        ++FFound;
        if (FKeepResults)
            FResults.push_back(Position);
    }
    // The scan of Next over the windows that begin at FirstWindow or later.
    template <bool Sensitive> void ScanWindowsFrom(const unsigned char *Text, int Length, int FirstWindow);
    // Leaves the scan state as a finished FindFirst/Next scan of the text would.
    int FinishFindAll(const unsigned char *Text, int Length);
    // The scan over the windows from FirstWindow on that a filter left, then FinishFindAll.
    int ScanRestAndFinish(const unsigned char *Text, int Length, int FirstWindow);

    int FRun = -1;
    const unsigned char *FTextStart = nullptr;
    const unsigned char *FTextEnd = nullptr;
    std::string FPattern;
    int FTextLength = 0;
    int FMismatchStep = 0;
    int FPatternLength = 0;
    std::array<int, 256> FShift{};
    bool FSensitive = false;
    bool FWholeWordOnly = false;
    std::vector<int> FResults;
    std::size_t FResultLimit = 0; // of the FindAll running
    std::size_t FFound = 0;       // its matches so far
    bool FKeepResults = true;     // false: only counted
    bool FShiftReady = false;

    // The comparison form of this engine's case setting and the delimiter table.
    const unsigned char *FCompTable;
    const bool *FDelimTable;
    // The pattern through FCompTable.
    std::string FFoldedPattern;
    // The filter over the bytes that compare equal to the pattern's first and last byte
    // (two each at most in this code page), and whether it can use them.
    TByteCandidateFilter FFilter;
    bool FEndBytesReady = false;
    TCandidateFilter FCandidateFilter;
};
