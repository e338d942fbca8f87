#pragma once
// The highlighter ranges of a run of rows, kept by an undo entry as runs of equal
// values: most rows of a document end in the same state, so the ranges of a million
// deleted rows usually take a few runs instead of eight megabytes.

#include "textbuffer/TLineList.h"

#include <cstdint>
#include <vector>

class TEditRangeRuns
{
  public:
    int Count() const { return FCount; }
    void Clear()
    {
        FRuns.clear();
        FCount = 0;
    }
    void Push(TLineRange Range, bool Scanned)
    {
        if (FRuns.empty() || FRuns.back().Range != Range || FRuns.back().Scanned != Scanned)
            FRuns.push_back(TRun{Range, Scanned, 0});
        ++FRuns.back().Length;
        ++FCount;
    }
    // Calls Visit(Offset, Range, Scanned) for every row in order.
    template <typename TVisit> void ForEach(TVisit Visit) const
    {
        int Offset = 0;
        for (const TRun &Run : FRuns)
            for (int Row = 0; Row < Run.Length; ++Row)
                Visit(Offset++, Run.Range, Run.Scanned);
    }

  private:
    struct TRun
    {
        TLineRange Range;
        bool Scanned;
        int Length;
    };
    std::vector<TRun> FRuns;
    int FCount = 0;
};
