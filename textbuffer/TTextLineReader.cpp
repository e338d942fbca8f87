#include "TTextLineReader.h"

#include "Exceptions.h"
#include "LineBreakScan.h"
#include "TextLimits.h"

#include <algorithm>
#include <cstring>
#include <utility>

TTextLineReader::TTextLineReader(const std::string &FileName, std::size_t ChunkSize)
    : FFile(FileName, TFileStream::fmOpenRead), FFileName(FileName), FChunkSize(std::max<std::size_t>(1, ChunkSize))
{
    const std::int64_t Size = FFile.GetSize();
    if (Size < 0)
        throw EReadError();
    FFileSize = static_cast<std::uint64_t>(Size);
    // Room for a chunk after a partial line of up to a chunk, and the spare byte.
    FBuffers.resize(1);
    FBuffers[0].resize(2 * FChunkSize + 1);
    Rewind();
}

void TTextLineReader::Rewind()
{
    FFile.SetPosition(0);
    FRemaining = FFileSize;
    FLinesRead = 0;
    FLineStart = FEnd = FBuffers[FCurrent].data();
    FNoBreakLength = 0;
}

void TTextLineReader::UseBufferRing(std::size_t Count, std::function<void(std::size_t From, std::size_t To)> OnTurn)
{
    Count = std::max<std::size_t>(1, Count);
    if (FCurrent >= Count)
    {
        // The current buffer becomes buffer 0 (the bytes stay where they are).
        std::swap(FBuffers[0], FBuffers[FCurrent]);
        FCurrent = 0;
    }
    FBuffers.resize(Count);
    FOnTurn = std::move(OnTurn);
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
    // A buffer that has handed out no line since its turn began (it holds part of a long
    // line only) grows in place, as the one buffer does.
    if (FBuffers.size() == 1 || FLineStart == FBuffers[FCurrent].data())
    {
        std::vector<char> &Buffer = FBuffers[FCurrent];
        if (FLineStart != Buffer.data())
            std::memmove(Buffer.data(), FLineStart, Kept);
        if (Needed > Buffer.size())
            Buffer.resize(std::max(Needed, 2 * Buffer.size())); // a line longer than a chunk
    }
    else
    {
        const std::size_t Next = (FCurrent + 1) % FBuffers.size();
        if (FOnTurn)
            FOnTurn(FCurrent, Next);
        std::vector<char> &Buffer = FBuffers[Next];
        if (Needed > Buffer.size())
            Buffer.resize(std::max(Needed, 2 * FChunkSize + 1));
        std::memcpy(Buffer.data(), FLineStart, Kept);
        FCurrent = Next;
    }
    char *const Base = FBuffers[FCurrent].data();
    FFile.ReadBuffer(Base + Kept, Want);
    FRemaining -= Want;
    FLineStart = Base;
    FEnd = Base + Kept + Want;
}
