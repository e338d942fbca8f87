// Bytes of the code page against the protocol's UTF-8, and file paths against URIs.

#include "platform/CodePage.h"
#include "lsp/LspWireText.h"

#include <gtest/gtest.h>

namespace
{

TEST(LspWireText, EveryByteSurvivesTheWireAsOneUtf16Unit)
{
    std::string Bytes;
    for (int Byte = 0; Byte < 256; ++Byte)
        Bytes.push_back(static_cast<char>(Byte));
    const std::string Wire = LspWireText::ToWire(Bytes);
    EXPECT_EQ(LspWireText::FromWire(Wire), Bytes);
    // One code point per byte, each in the Basic Multilingual Plane: columns are bytes.
    int CodePoints = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts code
    // points.
    for (const char C : Wire)
        CodePoints += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
    EXPECT_EQ(CodePoints, 256);
    // 0xF0 leads four-byte sequences, whose code points take two UTF-16 units and would shift the
    // columns.
    EXPECT_EQ(Wire.find("\xF0"), std::string::npos);
    EXPECT_NE(Wire.find("\xE2\x82\xAC"), std::string::npos) << "0x80 is the euro sign";
}

TEST(LspWireText, TextTheCodePageCannotHoldKeepsOneBytePerUtf16Unit)
{
    const struct
    {
        const char *Name;
        // The b after the emoji is a literal of its own, because \x80b would be read as one longer
        // escape.
        std::string Utf8;
        std::string Bytes;
    } Cases[] = {
        {"euro", "\xE2\x82\xAC", "\x80"},
        {"e acute", "caf\xC3\xA9", "caf\xE9"},
        {"letter outside the page", "\xC4\x80x", "?x"},
        {"emoji is two units",
         "a\xF0\x9F\x98\x80"
         "b",
         "a??b"},
        {"truncated sequence", "a\xE2\x82", "a??"},
        {"lone continuation", "\x80z", "?z"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"nul stays", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(LspWireText::FromWire(Case.Utf8), Case.Bytes) << Case.Name;
}

TEST(LspWireText, PathsAndUris)
{
    const struct
    {
        // Paths are raw bytes, not UTF-8: 0xE9 is escaped as the single %E9.
        std::string Path;
        std::string Uri;
    } Cases[] = {
        {"/mod/Data/INI/Weapon.ini", "file:///mod/Data/INI/Weapon.ini"},
        {"/a b/c#d%e.ini", "file:///a%20b/c%23d%25e.ini"},
        {"/caf\xE9/x.ini", "file:///caf%E9/x.ini"},
    };
    for (const auto &Case : Cases)
    {
        EXPECT_EQ(LspWireText::PathToUri(Case.Path), Case.Uri);
        std::string Path;
        ASSERT_TRUE(LspWireText::UriToPath(Case.Uri, Path)) << Case.Uri;
        EXPECT_EQ(Path, Case.Path);
    }
    std::string Path;
    // The host localhost is accepted like an empty one, and lower-case hex digits decode too.
    EXPECT_TRUE(LspWireText::UriToPath("file://localhost/x%2fy", Path));
    EXPECT_EQ(Path, "/x/y");
    EXPECT_TRUE(LspWireText::UriToPath("file:///a/./b/../c.ini", Path));
    EXPECT_EQ(Path, "/a/c.ini") << "one file, one path";
    // The scheme is matched without regard to case; query and fragment are dropped.
    EXPECT_TRUE(LspWireText::UriToPath("FILE:///x?query#frag", Path));
    EXPECT_EQ(Path, "/x");
    // Refused are other schemes, other hosts, URIs without a path, and an escaped nul, which would
    // end the path early in C file functions.
    for (const char *Bad :
         {"http://host/x", "file://host/x", "file:", "file://", "untitled:Untitled-1", "file:///a%00b"})
        EXPECT_FALSE(LspWireText::UriToPath(Bad, Path)) << Bad;
}

} // namespace
