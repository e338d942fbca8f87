// Bytes printed to a terminal: control bytes and the backslash escaped, all else as is.

#include "platform/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace std::string_literals;

TEST(PrintableText, EscapesControlBytesAndTheBackslashOnly)
{
    struct TCase
    {
        std::string Bytes;
        std::string Printed;
    };
    const TCase Cases[] = {
        {"", ""},
        {"Data/INI/Object.ini", "Data/INI/Object.ini"},
        {"a\nb", "a\\nb"},
        {"a\r\nb", "a\\r\\nb"},
        {"\tTab", "\\tTab"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"nul\0byte"s, "nul\\x00byte"},
        {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
        {"a\\nb", "a\\\\nb"}, // a backslash and an n are not a newline
        {"\\", "\\\\"},
        // Blanks and Windows-1252 text are printable, the bytes 0x80 to 0x9f included.
        {" Caf\xe9 \x80\x9b\xff", " Caf\xe9 \x80\x9b\xff"},
    };
    for (const TCase &Case : Cases)
    {
        EXPECT_EQ(PrintableText(Case.Bytes), Case.Printed) << testing::PrintToString(Case.Bytes);
        std::string Out = "kept:";
        AppendPrintableText(Out, Case.Bytes);
        EXPECT_EQ(Out, "kept:" + Case.Printed);
    }
    // Every byte value: exactly one way back, so two names never print alike.
    std::string Every;
    for (int Byte = 0; Byte < 256; ++Byte)
        Every += static_cast<char>(Byte);
    const std::string Printed = PrintableText(Every);
    EXPECT_EQ(Printed.find_first_of("\n\r\x1b\x7f"s), std::string::npos);
    std::string Back;
    for (std::size_t Pos = 0; Pos < Printed.size(); ++Pos)
    {
        if (Printed[Pos] != '\\')
        {
            Back += Printed[Pos];
            continue;
        }
        const char Kind = Printed[++Pos];
        if (Kind == 'x')
        {
            Back += static_cast<char>(std::stoi(Printed.substr(Pos + 1, 2), nullptr, 16));
            Pos += 2;
        }
        else
            Back += Kind == 'n' ? '\n' : Kind == 'r' ? '\r' : Kind == 't' ? '\t' : Kind;
    }
    EXPECT_EQ(Back, Every);
}

} // namespace
