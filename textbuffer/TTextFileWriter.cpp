/*
 * Collects text in the filer's buffer and passes it to the stream in blocks. WriteLine and Write
 * both go through Append, which flushes first when the bytes do not fit; Flush hands the buffer to
 * WriteBlock, which raises an error on a short count.
 */
#include "textbuffer/TTextFileWriter.h"

#include "platform/Exceptions.h"

#include <cstring>

TTextFileWriter::TBlockWrite TTextFileWriter::BlockWrite = TTextFileWriter::WriteThrough;

std::size_t TTextFileWriter::WriteThrough(TStream &Stream, const char *Data, std::size_t Count)
{
    return Stream.Write(Data, Count);
}

TTextFileWriter::~TTextFileWriter()
{
    try
    {
        Flush();
    }
    catch (...)
    {
        // Reported by the explicit Flush of a caller that wants to know.
    }
}

void TTextFileWriter::WriteLine(std::string_view Text)
{
    Append(Text, LineBreak());
}

void TTextFileWriter::Write(std::string_view Text)
{
    Append(Text, {});
}

void TTextFileWriter::Append(std::string_view Text, std::string_view Break)
{
    const std::size_t Needed = Text.size() + Break.size();
    // Runs at most twice: the flush empties the buffer, and a line larger than the whole buffer
    // then grows it to exactly its own size. With 16384 bytes and a 20000-byte line, the next
    // check is 0 + 20000 > 20000 and ends the loop.
    while (FBufferedBytes + Needed > FBufferSize)
    {
        Flush();
        if (FBufferSize < Needed)
            SetBufferSize(Needed);
    }
    char *Out = FBuffer.get() + FBufferedBytes;
    if (!Text.empty())
        std::memcpy(Out, Text.data(), Text.size());
    if (!Break.empty())
        std::memcpy(Out + Text.size(), Break.data(), Break.size());
    FBufferedBytes += Needed;
}

void TTextFileWriter::Flush()
{
    if (FBufferedBytes == 0)
        return;
    const std::size_t Count = FBufferedBytes;
    FBufferedBytes = 0; // a failed block is not retried by a later flush
    WriteBlock(FBuffer.get(), Count);
}

void TTextFileWriter::WriteBlock(const char *Data, std::size_t Count)
{
    const std::size_t Written = BlockWrite ? BlockWrite(FStream, Data, Count) : WriteThrough(FStream, Data, Count);
    if (Written != Count)
        throw EWriteError();
}
