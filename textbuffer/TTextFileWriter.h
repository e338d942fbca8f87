#pragma once
// Writes lines to a stream through the filer's buffer, so a file goes out in a few
// large blocks. Call Flush before releasing the writer to see write errors: the
// destructor flushes too, but can only swallow a failure (it also runs while an
// earlier error passes).

#include "TTextFiler.h"

#include <functional>

class TTextFileWriter : public TTextFiler
{
  public:
    // Writes one block to the stream and returns how many bytes it took. Replaceable so
    // a test can make the disk fail part-way; WriteThrough restores the real one.
    using TBlockWrite = std::function<std::size_t(TStream &Stream, const char *Data, std::size_t Count)>;
    static TBlockWrite BlockWrite;
    static std::size_t WriteThrough(TStream &Stream, const char *Data, std::size_t Count);

    using TTextFiler::TTextFiler;
    ~TTextFileWriter() override;

    // The line's bytes and one line break. The buffer grows to fit a longer line.
    void WriteLine(std::string_view Text);
    // The bytes alone.
    void Write(std::string_view Text);
    // Writes the buffered bytes in one block and empties the buffer; a short write
    // raises EWriteError ("Stream write error").
    void Flush();

  private:
    void Append(std::string_view Text, std::string_view Break);
};
