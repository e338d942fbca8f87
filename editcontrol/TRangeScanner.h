#pragma once
// Keeps the ranges stored in a line list in step with a highlighter: each line's range
// is the highlighter's state after its last token, and the next line starts from it.

class TCustomHighlighter;
class TLineList;

// After line FromIndex was added, inserted, changed or deleted (0-based; for a deletion
// the index the removed line had): starts from the stored range of the line before
// (ResetRange for line 0) and rescans lines FromIndex, FromIndex+1, ... storing each new
// range, until a line's new range equals the one it had stored (that line and all below
// keep theirs) or the last line was done. Returns the index of the last line scanned,
// FromIndex - 1 when FromIndex is at or past the end.
//
// A line not scanned yet never stops the rescan, whatever range it holds: every range
// value is one a highlighter may produce.
int RescanRanges(TCustomHighlighter &Highlighter, TLineList &Lines, int FromIndex);

// The same after a change that moved stored ranges away from the lines scanned from
// them, as Exchange(FromIndex, ThroughIndex) does: lines FromIndex to ThroughIndex are
// all rescanned, and the rescan may stop only at a line after ThroughIndex. (After the
// exchange the line at ThroughIndex carries the range the other line had, so its new
// range being equal to that proves nothing about the line below it.)
int RescanRanges(TCustomHighlighter &Highlighter, TLineList &Lines, int FromIndex, int ThroughIndex);

// Scans every line from ResetRange and stores its range: when the highlighter is
// assigned, and when it announces a change with itself as sender.
void ScanAllRanges(TCustomHighlighter &Highlighter, TLineList &Lines);

// Scans lines FromIndex to EndIndex - 1 from the stored range of the line before
// (ResetRange for line 0) and stores every range, stopping nowhere: the lines from
// FromIndex on hold nothing to compare with.
void ScanRanges(TCustomHighlighter &Highlighter, TLineList &Lines, int FromIndex, int EndIndex);
