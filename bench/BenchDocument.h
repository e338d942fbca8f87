#pragma once
// The ~100 MiB concatenation of the corpus loaded into a line list once per benchmark
// program, shared by its benchmarks.

#include "BenchCorpus.h"
#include "textbuffer/TLineList.h"

#include <cstdint>

struct TBenchDocument
{
    TLineList Lines;
    std::int64_t TextBytes = 0; // the lines' bytes, without line breaks
    std::int64_t FileBytes = 0; // the lines with a CR LF each

    TBenchDocument()
    {
        Lines.LoadFromFile(BenchCorpus::ConcatenatedFile(100 * BenchCorpus::MiB));
        for (int Index = 0; Index < Lines.GetCount(); ++Index)
            TextBytes += static_cast<std::int64_t>(Lines.Get(Index).size());
        FileBytes = TextBytes + 2 * static_cast<std::int64_t>(Lines.GetCount());
    }
};

inline TBenchDocument &BenchDocument()
{
    static TBenchDocument Instance;
    return Instance;
}
