/*
 * Cuts a byte stream into message bodies. Feed appends to one buffer and Next consumes it from
 * FStart on, first a header block and then the body, remembering in FInBody which of them it is
 * waiting for. One Feed can complete several messages, so Next is to be called until it returns
 * mrNeedMore. After a fatal result Feed ignores its bytes and Next keeps returning mrFatal.
 */
#include "lsp/TLspMessageReader.h"

#include <charconv>

namespace
{

// Folds only A to Z, whatever the locale, so "content-length" matches too.
bool SameLetters(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
    {
        const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
        if (Lower(A[I]) != Lower(B[I]))
            return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view Text)
{
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
        Text.remove_prefix(1);
    // Lines are split at LF alone, so the CR of a CR LF is dropped here.
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t' || Text.back() == '\r'))
        Text.remove_suffix(1);
    return Text;
}

} // namespace

void TLspMessageReader::Feed(std::string_view Bytes)
{
    if (FFatal)
        return;
    Compact();
    FBuffer.append(Bytes);
}

void TLspMessageReader::Compact()
{
    // Moving the rest only once at least half the buffer is consumed keeps many small messages
    // from shifting it each time: of 100 bytes, 40 consumed stay and 50 are erased.
    if (FStart > 0 && (FStart == FBuffer.size() || FStart >= FBuffer.size() / 2))
    {
        FBuffer.erase(0, FStart);
        FStart = 0;
    }
}

// Sets FBodyLength only on success; otherwise Reason says what was wrong. If Content-Length is
// repeated, the last one counts.
TLspMessageReader::TResult TLspMessageReader::ParseHeader(std::string_view Header, std::string &Reason)
{
    bool HaveLength = false;
    std::size_t Length = 0;
    while (!Header.empty())
    {
        const std::size_t End = Header.find('\n');
        std::string_view Line = Header.substr(0, End);
        Header = End == std::string_view::npos ? std::string_view() : Header.substr(End + 1);
        Line = Trimmed(Line);
        if (Line.empty())
            continue;
        const std::size_t Colon = Line.find(':');
        if (Colon == std::string_view::npos)
        {
            Reason = "malformed header line";
            return TResult::mrBadHeader;
        }
        const std::string_view Name = Trimmed(Line.substr(0, Colon));
        const std::string_view Value = Trimmed(Line.substr(Colon + 1));
        if (!SameLetters(Name, "Content-Length"))
            continue; // Content-Type and others change nothing
        std::size_t Parsed = 0;
        const auto [Stop, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Parsed);
        // A number too big for the type is still a length above the limit, so it is fatal and not
        // merely malformed.
        if (Error == std::errc::result_out_of_range || (Error == std::errc() && Parsed > MaxBody))
        {
            Reason = "Content-Length above the limit";
            return TResult::mrFatal;
        }
        // Parsing stops at the first non-digit, so "12x" is caught by Stop falling short of the
        // end.
        if (Error != std::errc() || Stop != Value.data() + Value.size())
        {
            Reason = "malformed Content-Length";
            return TResult::mrBadHeader;
        }
        HaveLength = true;
        Length = Parsed;
    }
    if (!HaveLength)
    {
        Reason = "header without Content-Length";
        return TResult::mrBadHeader;
    }
    FBodyLength = Length;
    return TResult::mrMessage;
}

TLspMessageReader::TResult TLspMessageReader::Next(std::string &Body)
{
    if (FFatal)
        return TResult::mrFatal;
    if (!FInBody)
    {
        // The header ends at an empty line: "\r\n\r\n", or "\n\n" from lenient writers.
        const std::string_view Rest = std::string_view(FBuffer).substr(FStart);
        std::size_t End = std::string_view::npos;
        std::size_t After = 0;
        for (std::size_t Pos = Rest.find('\n'); Pos != std::string_view::npos; Pos = Rest.find('\n', Pos + 1))
        {
            // In "A: 1" CR LF CR LF the first LF is at 5; the CR at 6 is skipped and the LF at 7
            // ends the block, so End is 5 and After is 8.
            std::size_t Next = Pos + 1;
            if (Next < Rest.size() && Rest[Next] == '\r')
                ++Next;
            if (Next < Rest.size() && Rest[Next] == '\n')
            {
                End = Pos;
                After = Next + 1;
                break;
            }
            if (Pos > MaxHeader)
                break;
        }
        if (End == std::string_view::npos)
        {
            if (Rest.size() > MaxHeader)
            {
                FFatal = true;
                Body = "header block too long";
                return TResult::mrFatal;
            }
            return TResult::mrNeedMore;
        }
        const TResult Parsed = ParseHeader(Rest.substr(0, End), Body);
        // Moves past a malformed block as well, so that the next call starts behind it.
        FStart += After;
        if (Parsed == TResult::mrFatal)
            FFatal = true;
        if (Parsed != TResult::mrMessage)
            return Parsed;
        FInBody = true;
    }
    // FInBody stays set, so the header is not parsed again when more bytes arrive.
    if (FBuffer.size() - FStart < FBodyLength)
        return TResult::mrNeedMore;
    Body.assign(FBuffer, FStart, FBodyLength);
    FStart += FBodyLength;
    FInBody = false;
    Compact();
    return TResult::mrMessage;
}
