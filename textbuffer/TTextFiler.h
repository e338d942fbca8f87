#pragma once
// The state shared by text file writers: a byte buffer with its fill and size, the
// line-break convention, and the stream the buffer goes to (not owned).

#include "platform/Streams.h"
#include "textbuffer/TLineList.h"

#include <cstddef>
#include <memory>
#include <string_view>

class TTextFiler
{
  public:
    static constexpr std::size_t DefaultBufferSize = 16384;

    TTextFiler(TStream &Stream, TTextFileFormat Format);
    virtual ~TTextFiler() = default;
    TTextFiler(const TTextFiler &) = delete;
    TTextFiler &operator=(const TTextFiler &) = delete;

    TTextFileFormat GetFileFormat() const { return FFileFormat; }
    std::size_t GetBufferSize() const { return FBufferSize; }
    std::size_t GetBufferedBytes() const { return FBufferedBytes; }
    // The bytes of one line break in this filer's convention.
    std::string_view LineBreak() const;
    static std::string_view LineBreakOf(TTextFileFormat Format);

    // Resizes the buffer, keeping its bytes; never below what it holds.
    void SetBufferSize(std::size_t Size);

  protected:
    std::unique_ptr<char[]> FBuffer;
    std::size_t FBufferedBytes = 0;
    std::size_t FBufferSize = 0;
    TTextFileFormat FFileFormat;
    TStream &FStream;
};
