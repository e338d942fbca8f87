#pragma once
// Reads a text file line by line through one small reused buffer, splitting it exactly
// as TLineList::LoadFromFile does (at CR, LF and NUL; CR LF, and a NUL right after a
// break, are one break), without holding the file in memory: for a one-pass reader of
// a big file (the command-line export) the first touch of a file-sized block costs more
// than the work itself.
//
// The file's size is taken when it is opened and exactly that many bytes are read, as
// the line list reads them. Errors: "Cannot open file %s"; "Stream read error" when the
// file gives fewer bytes; ETextLimit "Line N of PATH is longer than M bytes" for a line
// past the editor's limit (TextLimits), as soon as that many bytes of it are read.

#include "platform/Streams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TTextLineReader
{
  public:
    static constexpr std::size_t DefaultChunkSize = std::size_t{256} << 10;

    // ChunkSize: bytes asked of the file per read (at least 1); the buffer grows past
    // it only for a line that does not fit.
    explicit TTextLineReader(const std::string &FileName, std::size_t ChunkSize = DefaultChunkSize);

    // The next line, followed in memory by a readable NUL; valid until the next call of
    // Next or Rewind. False, with Line empty, once every line has been read.
    bool Next(std::string_view &Line);
    // Whether the line returned last is the file's last line.
    bool IsLastLine() const { return FLineStart == FEnd && FRemaining == 0; }
    // Back before the first line.
    void Rewind();
    // The file's size as taken when it was opened.
    std::uint64_t GetFileSize() const { return FFileSize; }

  private:
    // Moves the unread bytes to the buffer's start and reads the next chunk after them.
    void Refill();

    TFileStream FFile;
    std::string FFileName;
    std::size_t FChunkSize;
    std::uint64_t FFileSize = 0;
    std::uint64_t FRemaining = 0;   // bytes of the file not read yet
    std::uint64_t FLinesRead = 0;   // lines returned since the start
    std::vector<char> FBuffer;      // the unread bytes and a spare byte
    char *FLineStart = nullptr;     // first byte not yet returned as part of a line
    char *FEnd = nullptr;           // end of the bytes read
    std::size_t FNoBreakLength = 0; // bytes from FLineStart known to hold no break
};
