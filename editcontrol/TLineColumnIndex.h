#pragma once
// Byte columns and display columns of a line, where a tab moves to the next multiple of
// the tab width and every other byte takes one column. For long lines the display
// offset of every Interval-th byte is kept, taken as far as the questions have needed,
// once per line text, so that a question costs at most one interval of bytes instead
// of a scan from the line's start. Shorter lines are scanned as they are.

#include "platform/TextPositions.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TLineColumnIndex
{
  public:
    static constexpr std::size_t LongLineBytes = 64 * 1024;
    static constexpr std::size_t Interval = 4096;
    // Lines whose checkpoints are kept at once.
    static constexpr std::size_t MaxLines = 8;

    // The scans from the line's start. A tab width below 1 counts as 1; byte columns
    // past the end of Text take one display column each; a display column past the end
    // maps to the column after the last byte.
    static TDisplayColumn ScanToDisplay(std::string_view Text, int TabWidth, TByteColumn ByteColumn);
    static TByteColumn ScanToByte(std::string_view Text, int TabWidth, TDisplayColumn DisplayColumn);

    // The same answers, through the checkpoints of line LineIndex. Generation changes
    // whenever the text of any line may have changed (the line list's generation).
    TDisplayColumn ToDisplay(std::uint64_t Generation, int LineIndex, std::string_view Text, int TabWidth,
                             TByteColumn ByteColumn);
    TByteColumn ToByte(std::uint64_t Generation, int LineIndex, std::string_view Text, int TabWidth,
                       TDisplayColumn DisplayColumn);

    // Checkpoints taken so far over all kept lines (for tests).
    std::size_t GetCheckpointCount() const;

  private:
    struct TLine
    {
        std::uint64_t Generation = 0;
        int LineIndex = 0;
        int TabWidth = 1;
        const char *Data = nullptr;
        std::size_t Size = 0;
        std::vector<int> Display; // [k]: display offset (0-based) of byte k * Interval
    };

    TLine &LineFor(std::uint64_t Generation, int LineIndex, std::string_view Text, int TabWidth);
    // Takes the checkpoint after the last one; false when it would lie past the text.
    static bool TakeNext(TLine &Line);

    std::vector<TLine> FLines; // the most recently made last
};
