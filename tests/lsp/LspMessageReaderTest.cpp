// Framing of the client's byte stream: whole, and fed one byte at a time.

#include "lsp/TLspMessageReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using TResult = TLspMessageReader::TResult;

// "M:body" for a message, "B" for a skipped header, "F" for the end of the stream.
std::vector<std::string> ReadAll(const std::string &Stream, std::size_t Piece)
{
    // One reader serves the whole stream, so a header or body cut between two pieces must be
    // carried over from one Feed to the next.
    TLspMessageReader Reader;
    std::vector<std::string> Seen;
    std::string Body;
    for (std::size_t Pos = 0; Pos < Stream.size(); Pos += Piece)
    {
        // substr clips the last piece to what is left, so Piece may be larger than the stream.
        Reader.Feed(std::string_view(Stream).substr(Pos, Piece));
        // One piece can complete several messages, so Next is asked until it needs more. "Two back
        // to back" fed whole gives A, then B, before the next Feed.
        for (TResult Result; (Result = Reader.Next(Body)) != TResult::mrNeedMore;)
        {
            if (Result == TResult::mrMessage)
                Seen.push_back("M:" + Body);
            else if (Result == TResult::mrBadHeader)
                Seen.push_back("B");
            else
            {
                // Nothing can follow the end of the stream, so the remaining pieces are not fed
                // and "F" is at most the last entry.
                Seen.push_back("F");
                return Seen;
            }
        }
    }
    return Seen;
}

TEST(LspMessageReader, StreamsOfRawBytes)
{
    const struct
    {
        const char *Name;
        std::string Stream;
        // An empty list means the reader kept waiting: an incomplete header or body is no error by
        // itself.
        std::vector<std::string> Expected;
    } Cases[] = {
        {"one message", "Content-Length: 2\r\n\r\n{}", {"M:{}"}},
        {"two back to back", "Content-Length: 1\r\n\r\nAContent-Length: 1\r\n\r\nB", {"M:A", "M:B"}},
        {"content type and odd case", "content-length:3\r\nContent-Type: x\r\n\r\nabc", {"M:abc"}},
        {"bare LF headers", "Content-Length: 2\n\nhi", {"M:hi"}},
        {"empty body", "Content-Length: 0\r\n\r\nContent-Length: 1\r\n\r\nx", {"M:", "M:x"}},
        {"body not complete", "Content-Length: 10\r\n\r\nabc", {}},
        {"header not complete", "Content-Len", {}},
        {"no length, then a good one", "Content-Type: x\r\n\r\nContent-Length: 1\r\n\r\nz", {"B", "M:z"}},
        {"line without colon", "garbage\r\n\r\nContent-Length: 1\r\n\r\nz", {"B", "M:z"}},
        {"length not a number", "Content-Length: 1x\r\n\r\nContent-Length: -1\r\n\r\n", {"B", "B"}},
        {"length above the limit", "Content-Length: 99999999999999\r\n\r\n", {"F"}},
        {"length overflows", "Content-Length: 999999999999999999999999999\r\n\r\nabc", {"F"}},
        {"body with CR LF inside", "Content-Length: 6\r\n\r\na\r\n\r\nb", {"M:a\r\n\r\nb"}},
        {"nul bytes in the body", std::string("Content-Length: 3\r\n\r\na\0b", 24), {std::string("M:a\0b", 5)}},
    };
    for (const auto &Case : Cases)
    {
        // Size plus one puts the whole stream in one piece and keeps the step above zero.
        EXPECT_EQ(ReadAll(Case.Stream, Case.Stream.size() + 1), Case.Expected) << Case.Name << " (whole)";
        EXPECT_EQ(ReadAll(Case.Stream, 1), Case.Expected) << Case.Name << " (byte by byte)";
    }
}

TEST(LspMessageReader, AHeaderWithoutEndStopsTheStreamInsteadOfGrowing)
{
    // No line break ever comes, so the reader must give up on length alone.
    const std::vector<std::string> Seen = ReadAll(std::string(TLspMessageReader::MaxHeader + 10, 'x'), 4096);
    EXPECT_EQ(Seen, std::vector<std::string>{"F"});
}

TEST(LspMessageReader, ConsumedBytesAreReleased)
{
    TLspMessageReader Reader;
    std::string Body;
    for (int Round = 0; Round < 1000; ++Round)
    {
        Reader.Feed("Content-Length: 5\r\n\r\nhello");
        ASSERT_EQ(Reader.Next(Body), TResult::mrMessage);
        ASSERT_EQ(Body, "hello");
    }
    // Each round feeds exactly one 26-byte frame and takes it; consumed bytes still held would add
    // up to 26000 here.
    EXPECT_EQ(Reader.Pending(), 0u);
}

} // namespace
