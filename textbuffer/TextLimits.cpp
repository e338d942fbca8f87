/*
 * Builds the exceptions for text beyond the limits and returns them, leaving the throw to the
 * caller. The two for reading name the file when a path is given; the two for editing speak of a
 * change not yet made.
 */
#include "textbuffer/TextLimits.h"

#include <string>

ETextLimit LineTooLongError(long long LineNumber, std::string_view Path)
{
    if (Path.empty())
        return ETextLimit(Format("Line %lld is longer than %zu bytes", LineNumber, TextLimits::MaxLineBytes));
    // A string_view need not end in a NUL, which %s relies on, hence the copy.
    return ETextLimit(Format("Line %lld of %s is longer than %zu bytes", LineNumber, std::string(Path).c_str(),
                             TextLimits::MaxLineBytes));
}

ETextLimit TooManyLinesError(std::string_view Path)
{
    if (Path.empty())
        return ETextLimit(Format("The text has more than %zu lines", TextLimits::MaxLineCount));
    return ETextLimit(Format("%s has more than %zu lines", std::string(Path).c_str(), TextLimits::MaxLineCount));
}

ETextLimit EditedLineTooLongError(long long LineNumber)
{
    return ETextLimit(Format("Line %lld would be longer than %zu bytes", LineNumber, TextLimits::MaxLineBytes));
}

ETextLimit EditedTooManyLinesError()
{
    return ETextLimit(Format("The text would have more than %zu lines", TextLimits::MaxLineCount));
}
