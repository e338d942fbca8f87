#pragma once
// The lines of a file's bytes, split exactly as the line list splits a file it reads, so
// that line numbers are the editor's: a line ends at the first CR, LF or NUL; a CR, then
// an LF, then a NUL directly after that end belong to the same break (CR LF is one
// break, LF CR two); a last line without a break is a line; no bytes, no lines.

#include "textbuffer/LineBreakScan.h"

#include <string_view>

class TLineSplitter
{
  public:
    explicit TLineSplitter(std::string_view Text) : FNext(Text.data()), FEnd(Text.data() + Text.size()) {}

    // The next line without its break; false after the last one.
    bool Next(std::string_view &Line)
    {
        if (FNext == FEnd)
            return false;
        const char *const Break = LineBreakScan::FindBreak(FNext, FEnd);
        Line = std::string_view(FNext, static_cast<std::size_t>(Break - FNext));
        const char *After = Break;
        if (After != FEnd && *After == '\r')
            ++After;
        if (After != FEnd && *After == '\n')
            ++After;
        if (After != FEnd && *After == '\0')
            ++After;
        FNext = After;
        return true;
    }

  private:
    const char *FNext;
    const char *const FEnd;
};
