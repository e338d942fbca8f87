#pragma once
// Reads whole files into one buffer that is kept from file to file. A worker checking
// thousands of files touches fresh memory only for a file larger than all before it, so
// its memory is the largest file it has read, whatever the size of the tree.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

class TFileReader
{
  public:
    enum class TResult
    {
        frRead,
        frCannotOpen, // missing, no permission, a folder
        frNotRegular, // a FIFO, socket or device: it could wait for a writer or never end
        frCannotRead  // opened, but reading failed
    };

    // Reads the file to its end (its size may have changed since it was listed). The text
    // is valid until the next Read; empty after a failure.
    TResult Read(const std::string &Path);
    std::string_view Text() const { return {FBuffer.get(), FSize}; }

  private:
    void Reserve(std::size_t Bytes);

    struct TFree
    {
        void operator()(char *Block) const { std::free(Block); }
    };
    using TBuffer = std::unique_ptr<char, TFree>;

    TBuffer FBuffer;
    std::size_t FCapacity = 0;
    std::size_t FSize = 0;
};
