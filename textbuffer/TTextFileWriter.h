#pragma once
// Writes lines to a stream through the filer's buffer, so a file goes out in a few
// large blocks. Call Flush before releasing the writer to see write errors: the
// destructor flushes too, but can only swallow a failure (it also runs while an
// earlier error passes).

#include "textbuffer/TTextFiler.h"

#include <cstring>
#include <functional>

class TTextFileWriter : public TTextFiler
{
  public:
    // Writes one block to the stream and returns how many bytes it took. Replaceable so
    // a test can make the disk fail part-way; WriteThrough restores the real one.
    using TBlockWrite = std::function<std::size_t(TStream &Stream, const char *Data, std::size_t Count)>;
    static TBlockWrite BlockWrite;
    static std::size_t WriteThrough(TStream &Stream, const char *Data, std::size_t Count);

    // The buffer size for writing a whole file: fewer system calls than smaller blocks,
    // while the buffer is still reused from the cache.
    static constexpr std::size_t WholeFileBufferSize = std::size_t{1} << 20;

    using TTextFiler::TTextFiler;
    ~TTextFileWriter() override;

    // The line's bytes and one line break. The buffer grows to fit a longer line.
    void WriteLine(std::string_view Text);
    // The bytes alone.
    void Write(std::string_view Text);
    // Count lines, line I being TextOf(I), each with one line break: the bytes of
    // WriteLine for each, but a line that does not fit the buffer goes out from where it
    // lies instead of growing the buffer.
    template <typename TTextOf> void WriteLines(int Count, TTextOf &&TextOf);
    // Writes the buffered bytes in one block and empties the buffer; a short write
    // raises EWriteError ("Stream write error").
    void Flush();

  private:
    void Append(std::string_view Text, std::string_view Break);
    void WriteBlock(const char *Data, std::size_t Count);
};

template <typename TTextOf> void TTextFileWriter::WriteLines(int Count, TTextOf &&TextOf)
{
    const std::string_view Break = LineBreak();
    for (int I = 0; I < Count; ++I)
    {
        const std::string_view Text = TextOf(I);
        const std::size_t Needed = Text.size() + Break.size();
        if (FBufferSize - FBufferedBytes < Needed)
        {
            Flush();
            if (FBufferSize < Needed)
            {
                WriteBlock(Text.data(), Text.size());
                Append({}, Break);
                continue;
            }
        }
        char *const Out = FBuffer.get() + FBufferedBytes;
        if (!Text.empty())
            std::memcpy(Out, Text.data(), Text.size());
        Out[Text.size()] = Break[0];
        if (Break.size() == 2)
            Out[Text.size() + 1] = Break[1];
        FBufferedBytes += Needed;
    }
}
