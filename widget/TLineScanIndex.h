#pragma once
// Restart points of the highlighter's scan of one long line, so that painting a part of
// it scans from at most one stretch left of that part instead of from the line's start.
// After every multiple of Interval the index keeps the first token that starts there or
// later and the range that was current before it. It is built as far as the paints have
// needed, continuing where the last extension stopped, and holds for one line text and
// one state of the highlighter's settings (the key). Building costs what a scan from
// the line's start costs: one comparison per token and one GetRange per point.

#include "highlight/TCustomHighlighter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TLineScanIndex
{
  public:
    static constexpr std::size_t Interval = 4096;

    // What the restart points were taken for; any difference makes them useless.
    struct TKey
    {
        std::uint64_t TextGeneration = 0; // the line list's generation
        int LineIndex = -1;
        const char *Data = nullptr;
        std::size_t Size = 0;
        bool HasStartRange = false;
        TCustomHighlighter::TRange StartRange = 0;
        const TCustomHighlighter *Highlighter = nullptr;
        std::uint64_t HighlighterGeneration = 0;
        bool operator==(const TKey &) const = default;
    };

    explicit TLineScanIndex(const TKey &Key) : FKey(Key) {}
    const TKey &GetKey() const { return FKey; }

    // Sets Highlighter up to scan Text (the key's text) from a token that starts at or
    // left of Offset, extending the index first as far as needed; the tokens from there
    // are those of a scan from the line's start. False when the highlighter cannot start
    // inside a line: the caller scans from the start.
    bool StartScan(TCustomHighlighter &Highlighter, std::string_view Text, std::size_t Offset);

  private:
    struct TRestartPoint
    {
        int Position = 0;
        TCustomHighlighter::TRange Range = 0; // current before the token at Position
    };

    // Takes points until the last one lies right of Offset or the line is scanned.
    bool Extend(TCustomHighlighter &Highlighter, std::string_view Text, std::size_t Offset);
    bool Restart(TCustomHighlighter &Highlighter, std::string_view Text, const TRestartPoint &Point) const;

    TKey FKey;
    bool FComplete = false;
    bool FCannotRestart = false;
    std::vector<TRestartPoint> FPoints; // ascending by position; the first at the line's start
};
