/*
 * Appends bytes to a string with control bytes and backslashes escaped. A first scan lets text
 * that needs no escape be copied whole; other text is built byte by byte.
 */
#include "platform/PrintableText.h"

#include <algorithm>

namespace
{

bool NeedsEscape(char Byte)
{
    // Where char is signed, bytes from 0x80 up would be negative and pass for control codes.
    const auto Code = static_cast<unsigned char>(Byte);
    return Code < 32 || Code == 127 || Byte == '\\';
}

} // namespace

void AppendPrintableText(std::string &Out, std::string_view Bytes)
{
    if (std::none_of(Bytes.begin(), Bytes.end(), NeedsEscape))
    {
        Out.append(Bytes);
        return;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    for (const char Byte : Bytes)
    {
        if (!NeedsEscape(Byte))
        {
            Out += Byte;
            continue;
        }
        Out += '\\';
        switch (Byte)
        {
        case '\n':
            Out += 'n';
            break;
        case '\r':
            Out += 'r';
            break;
        case '\t':
            Out += 't';
            break;
        case '\\':
            Out += '\\';
            break;
        default:
            Out += 'x';
            // ESC is 27, so its digits are 1 and 11, printed as \x1b.
            Out += Hex[static_cast<unsigned char>(Byte) >> 4];
            Out += Hex[static_cast<unsigned char>(Byte) & 15];
        }
    }
}

std::string PrintableText(std::string_view Bytes)
{
    std::string Out;
    AppendPrintableText(Out, Bytes);
    return Out;
}
