#include "textbuffer/TTextLineReader.h"

#include "platform/Exceptions.h"
#include "textbuffer/LineBreakScan.h"
#include "textbuffer/TextLimits.h"

#include <algorithm>
#include <cstring>

TTextLineReader::TTextLineReader(const std::string &FileName, std::size_t ChunkSize)
    : FFile(FileName, TFileStream::fmOpenRead), FFileName(FileName), FChunkSize(std::max<std::size_t>(1, ChunkSize))
{
    const std::int64_t Size = FFile.GetSize();
    if (Size < 0)
        throw EReadError();
    FFileSize = static_cast<std::uint64_t>(Size);
    // Room for a chunk after a partial line of up to a chunk, and the spare byte.
    FBuffer.resize(2 * FChunkSize + 1);
    Rewind();
}

void TTextLineReader::Rewind()
{
    FFile.SetPosition(0);
    FRemaining = FFileSize;
    FLinesRead = 0;
    FLineStart = FEnd = FBuffer.data();
    FNoBreakLength = 0;
}

bool TTextLineReader::Next(std::string_view &Line)
{
    for (;;)
    {
        if (FLineStart == FEnd && FRemaining == 0)
        {
            Line = {};
            return false;
        }
        char *const Break = const_cast<char *>(LineBreakScan::FindBreak(FLineStart + FNoBreakLength, FEnd));
        // Refused as soon as it is known, before the rest of the line is read.
        if (static_cast<std::size_t>(Break - FLineStart) > TextLimits::MaxLineBytes)
            throw LineTooLongError(static_cast<long long>(FLinesRead) + 1, FFileName);
        // The break and the up to two bytes that may belong to it must be in the buffer
        // (or the file be read to its end): they decide where the next line starts.
        if (FRemaining > 0 && FEnd - Break < 3)
        {
            FNoBreakLength = static_cast<std::size_t>(Break - FLineStart);
            Refill();
            continue;
        }
        char *Next = Break;
        if (Next < FEnd && *Next == '\r')
            ++Next;
        if (Next < FEnd && *Next == '\n')
            ++Next;
        if (Next < FEnd && *Next == '\0')
            ++Next;
        const auto Length = static_cast<std::size_t>(Break - FLineStart);
        ++FLinesRead;
        *Break = '\0'; // at the end of the bytes read this is the spare byte
        Line = {FLineStart, Length};
        FLineStart = Next;
        FNoBreakLength = 0;
        return true;
    }
}

void TTextLineReader::Refill()
{
    const auto Kept = static_cast<std::size_t>(FEnd - FLineStart);
    const std::size_t Want = static_cast<std::size_t>(std::min<std::uint64_t>(FChunkSize, FRemaining));
    const std::size_t Needed = Kept + Want + 1;
    if (FLineStart != FBuffer.data())
        std::memmove(FBuffer.data(), FLineStart, Kept);
    if (Needed > FBuffer.size())
        FBuffer.resize(std::max(Needed, 2 * FBuffer.size())); // a line longer than a chunk
    char *const Base = FBuffer.data();
    FFile.ReadBuffer(Base + Kept, Want);
    FRemaining -= Want;
    FLineStart = Base;
    FEnd = Base + Kept + Want;
}
