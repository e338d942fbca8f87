/*
 * Converts text and file paths between the server's bytes of one code page and the protocol's
 * UTF-8 and percent-encoded file URIs. FromWire decodes the UTF-8 here, one character at a time,
 * and asks CodePage for the byte of each code point outside ASCII; ToWire leaves the whole
 * conversion to CodePage. The two path functions do not use the code page: they carry a path's
 * bytes unchanged behind the percent-encoding. Nothing is kept between calls, so their order does
 * not matter.
 */
#include "lsp/LspWireText.h"

#include "platform/CodePage.h"

#include <filesystem>

namespace LspWireText
{

std::string ToWire(std::string_view Bytes)
{
    return CodePage::ToUtf8(Bytes);
}

namespace
{

// Decodes one UTF-8 character at Pos; returns its length, 0 when malformed.
std::size_t DecodeUtf8(std::string_view Text, std::size_t Pos, char32_t &CodePoint)
{
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    const unsigned char Lead = Byte(Pos);
    std::size_t Length = 0;
    char32_t Minimum = 0;
    if (Lead < 0x80)
    {
        CodePoint = Lead;
        return 1;
    }
    if ((Lead & 0xE0) == 0xC0)
    {
        Length = 2;
        CodePoint = Lead & 0x1F;
        Minimum = 0x80;
    }
    else if ((Lead & 0xF0) == 0xE0)
    {
        Length = 3;
        CodePoint = Lead & 0x0F;
        Minimum = 0x800;
    }
    else if ((Lead & 0xF8) == 0xF0)
    {
        Length = 4;
        CodePoint = Lead & 0x07;
        Minimum = 0x10000;
    }
    else
        return 0;
    // A character cut off by the end of the text is malformed; this also keeps the loop below
    // inside Text.
    if (Pos + Length > Text.size())
        return 0;
    // Each continuation byte adds six bits. For E2 82 AC the lead leaves 0x02, the next byte makes
    // it 0x82 and the last 0x20AC.
    for (std::size_t I = 1; I < Length; ++I)
    {
        if ((Byte(Pos + I) & 0xC0) != 0x80)
            return 0;
        CodePoint = (CodePoint << 6) | (Byte(Pos + I) & 0x3F);
    }
    // Overlong forms count as malformed: C0 80 decodes to 0, below the two-byte minimum of 0x80.
    // So do surrogates and values past 0x10FFFF.
    if (CodePoint < Minimum || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
        return 0;
    return Length;
}

int HexValue(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

} // namespace

std::string FromWire(std::string_view Utf8)
{
    std::string Bytes;
    Bytes.reserve(Utf8.size());
    for (std::size_t Pos = 0; Pos < Utf8.size();)
    {
        const unsigned char Lead = static_cast<unsigned char>(Utf8[Pos]);
        if (Lead < 0x80)
        {
            Bytes.push_back(static_cast<char>(Lead));
            ++Pos;
            continue;
        }
        char32_t CodePoint = 0;
        const std::size_t Length = DecodeUtf8(Utf8, Pos, CodePoint);
        if (Length == 0)
        {
            // Only one byte is passed over, so decoding resumes at the next valid lead: a
            // three-byte character without its last byte gives two '?'.
            Bytes.push_back('?');
            ++Pos;
            continue;
        }
        Pos += Length;
        const int Byte = CodePage::FromUnicode(CodePoint);
        if (Byte >= 0)
            Bytes.push_back(static_cast<char>(Byte));
        else
            Bytes.append(CodePoint > 0xFFFF ? 2 : 1, '?'); // one per UTF-16 unit
    }
    return Bytes;
}

std::string PathToUri(std::string_view Path)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string Uri = "file://";
    for (const char C : Path)
    {
        // Unsigned, because bytes above 127 index Hex below: 0xE9 gives 14 and 9, written "%E9".
        const unsigned char Byte = static_cast<unsigned char>(C);
        const bool Plain = (Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') ||
                           (Byte >= '0' && Byte <= '9') || Byte == '-' || Byte == '.' || Byte == '_' || Byte == '~' ||
                           Byte == '/';
        if (Plain)
            Uri.push_back(C);
        else
        {
            Uri.push_back('%');
            Uri.push_back(Hex[Byte >> 4]);
            Uri.push_back(Hex[Byte & 15]);
        }
    }
    return Uri;
}

bool UriToPath(std::string_view Uri, std::string &Path)
{
    constexpr std::string_view Scheme = "file://";
    if (Uri.size() < Scheme.size())
        return false;
    for (std::size_t I = 0; I < Scheme.size(); ++I)
        if ((Uri[I] | 0x20) != Scheme[I] && Uri[I] != Scheme[I])
            return false;
    Uri.remove_prefix(Scheme.size());
    const std::size_t Slash = Uri.find('/');
    if (Slash == std::string_view::npos)
        return false;
    const std::string_view Host = Uri.substr(0, Slash);
    if (!Host.empty() && Host != "localhost")
        return false;
    Uri.remove_prefix(Slash);
    Path.clear();
    for (std::size_t Pos = 0; Pos < Uri.size(); ++Pos)
    {
        // Escapes are decoded before '?' and '#' are looked for, so "%23" puts a '#' into the path
        // while a bare '#' ends it. A '%' without two hex digits after it stays as written.
        if (Uri[Pos] == '%' && Pos + 2 < Uri.size() && HexValue(Uri[Pos + 1]) >= 0 && HexValue(Uri[Pos + 2]) >= 0)
        {
            Path.push_back(static_cast<char>(HexValue(Uri[Pos + 1]) * 16 + HexValue(Uri[Pos + 2])));
            Pos += 2;
        }
        else if (Uri[Pos] == '?' || Uri[Pos] == '#')
            break;
        else
            Path.push_back(Uri[Pos]);
    }
    if (Path.empty() || Path.find('\0') != std::string::npos)
        return false;
    // One file, one path: "/a/./b/../c.ini" is "/a/c.ini".
    Path = std::filesystem::path(Path).lexically_normal().string();
    return true;
}

} // namespace LspWireText
