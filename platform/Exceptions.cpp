/*
 * Builds the message texts that the exception classes carry and the text of the error report.
 * Messages with an index in them go through Format; the others are fixed or joined to a file name.
 */
#include "platform/Exceptions.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

std::string Format(const char *Pattern, ...)
{
    va_list Args;
    va_start(Args, Pattern);
    va_list Copy;
    // Measuring uses up an argument list, so it runs on a copy and Args is still unread for the
    // second pass.
    va_copy(Copy, Args);
    const int Needed = std::vsnprintf(nullptr, 0, Pattern, Copy);
    va_end(Copy);
    std::string Result;
    // A negative count is a formatting error and gives an empty string.
    if (Needed > 0)
    {
        Result.resize(static_cast<std::size_t>(Needed));
        // The extra byte is for the NUL, which lands on the string's own terminator.
        std::vsnprintf(Result.data(), Result.size() + 1, Pattern, Args);
    }
    va_end(Args);
    return Result;
}

std::string ErrorReportText(std::string_view Message)
{
    std::string Text(Message);
    // "Done" gains a stop, as 'e' is 101 and '.' 46; "Done!" does not, as '!' is 33.
    if (!Text.empty() && static_cast<unsigned char>(Text.back()) > static_cast<unsigned char>('.'))
        Text += '.';
    return Text;
}

EFOpenError::EFOpenError(std::string_view FileName) : EStreamError("Cannot open file " + std::string(FileName)) {}

EFCreateError::EFCreateError(std::string_view FileName) : EStreamError("Cannot create file " + std::string(FileName)) {}

EWriteError::EWriteError() : EStreamError("Stream write error") {}

EReadError::EReadError() : EStreamError("Stream read error") {}

EStringListError EStringListError::Duplicates()
{
    return EStringListError("String list does not allow duplicates");
}

EStringListError EStringListError::BadIndex(long long Index)
{
    return EStringListError(Format("Invalid stringlist index %lld", Index));
}

ELineList::ELineList(long long Index) : EStringListError(Format("Invalid stringlist index %lld", Index)) {}

std::string SystemErrorText(int ErrorNumber)
{
    return std::strerror(ErrorNumber);
}
