/*
 * Walks a text line by line and throws at the first line that breaks a limit of TextLimits.
 */
#include "check/TextPastLimits.h"

#include "check/TLineSplitter.h"
#include "textbuffer/TextLimits.h"

#include <algorithm>
#include <cstddef>

void RefuseTextPastLimits(std::string_view Text)
{
    // A text no longer than either limit needs no walk over its lines.
    if (Text.size() <= std::min(TextLimits::MaxLineBytes, TextLimits::MaxLineCount))
        return;
    TLineSplitter Splitter(Text);
    std::size_t Count = 0;
    for (std::string_view Line; Splitter.Next(Line);)
    {
        if (++Count > TextLimits::MaxLineCount)
            throw TooManyLinesError({});
        if (Line.size() > TextLimits::MaxLineBytes)
            throw LineTooLongError(static_cast<long long>(Count), {});
    }
}
