/*
 * Chooses the line-break bytes of a format and resizes the shared buffer without losing what waits
 * in it.
 */
#include "textbuffer/TTextFiler.h"

#include <cstring>

TTextFiler::TTextFiler(TStream &Stream, TTextFileFormat Format) : FFileFormat(Format), FStream(Stream)
{
    SetBufferSize(DefaultBufferSize);
}

std::string_view TTextFiler::LineBreakOf(TTextFileFormat Format)
{
    switch (Format)
    {
    case TTextFileFormat::tffUnix:
        return "\n";
    case TTextFileFormat::tffMac:
        return "\r";
    case TTextFileFormat::tffDos:
        break;
    }
    return "\r\n";
}

std::string_view TTextFiler::LineBreak() const
{
    return LineBreakOf(FFileFormat);
}

void TTextFiler::SetBufferSize(std::size_t Size)
{
    // Asking for 100 bytes while 300 are buffered gives 300.
    if (Size < FBufferedBytes)
        Size = FBufferedBytes;
    if (Size == FBufferSize && FBuffer)
        return;
    // Allocated before the old buffer is let go, so a failed allocation changes nothing. Size 0
    // still gets one byte.
    std::unique_ptr<char[]> Buffer(new char[Size == 0 ? 1 : Size]);
    if (FBufferedBytes != 0)
        std::memcpy(Buffer.get(), FBuffer.get(), FBufferedBytes);
    FBuffer = std::move(Buffer);
    FBufferSize = Size;
}
