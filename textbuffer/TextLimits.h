#pragma once
// The largest text the editor holds. Lines and columns are 32-bit signed in the editor
// control's model, so a line holds at most 2147483647 bytes and a document at most
// 2147483647 lines. Text enters only by reading a file and by editing; both refuse to
// pass these limits, with the text left as it was, instead of letting positions wrap.
//
// A test build may lower the limits at configure time (-DTESVOR_MAX_LINE_BYTES=N,
// -DTESVOR_MAX_LINE_COUNT=N) so that the refusals can be tried without gigabytes of
// text; the messages then name the lowered numbers.

#include "platform/Exceptions.h"
#include "platform/TextPositions.h"

#include <cstddef>
#include <limits>
#include <string_view>

#ifndef TESVOR_MAX_LINE_BYTES
#define TESVOR_MAX_LINE_BYTES 2147483647
#endif
#ifndef TESVOR_MAX_LINE_COUNT
#define TESVOR_MAX_LINE_COUNT 2147483647
#endif

namespace TextLimits
{

inline constexpr std::size_t MaxLineBytes = TESVOR_MAX_LINE_BYTES;
inline constexpr std::size_t MaxLineCount = TESVOR_MAX_LINE_COUNT;
static_assert(MaxLineBytes >= 1 && MaxLineBytes <= std::size_t(std::numeric_limits<TByteCount>::max()),
              "a line's length must fit the editor's byte counts and columns");
static_assert(MaxLineCount >= 1 && MaxLineCount <= std::size_t(std::numeric_limits<TLineIndex>::max()),
              "a line's index must fit the editor's line indexes");

} // namespace TextLimits

// Text that would pass the limits.
class ETextLimit : public Exception
{
  public:
    using Exception::Exception;
};

// "Line N of PATH is longer than M bytes" ("Line N is longer than M bytes" without a
// path). LineNumber is 1-based.
ETextLimit LineTooLongError(long long LineNumber, std::string_view Path);
// "PATH has more than M lines" ("The text has more than M lines" without a path).
ETextLimit TooManyLinesError(std::string_view Path);
// An edit refused: "Line N would be longer than M bytes".
ETextLimit EditedLineTooLongError(long long LineNumber);
// An edit refused: "The text would have more than M lines".
ETextLimit EditedTooManyLinesError();

// Raises EditedLineTooLongError when a line of Length bytes would pass the limit.
inline void CheckEditedLineLength(std::size_t Length, long long LineNumber)
{
    if (Length > TextLimits::MaxLineBytes)
        throw EditedLineTooLongError(LineNumber);
}
