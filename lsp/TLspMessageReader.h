#pragma once
// Splits the byte stream of a language client into messages: a header block of
// "Name: value" lines ended by an empty line, then Content-Length bytes of body. Bytes
// arrive in pieces of any size (Feed); Next hands out one complete body at a time.
//
// A header block without a usable Content-Length is reported once and skipped, so the
// stream goes on with the next header; a length above the limit cannot be skipped
// safely (the body could be anything) and ends the stream.

#include <cstddef>
#include <string>
#include <string_view>

class TLspMessageReader
{
  public:
    enum class TResult
    {
        mrMessage,   // Body holds a message
        mrNeedMore,  // no complete message yet
        mrBadHeader, // a header block was malformed and has been skipped; Body holds the reason
        mrFatal      // the stream cannot be followed any further; Body holds the reason
    };

    // The largest body accepted, and the longest header block.
    static constexpr std::size_t MaxBody = std::size_t{1} << 30;
    static constexpr std::size_t MaxHeader = 64 * 1024;

    void Feed(std::string_view Bytes);
    TResult Next(std::string &Body);
    // Bytes fed but not handed out yet.
    std::size_t Pending() const { return FBuffer.size() - FStart; }

  private:
    TResult ParseHeader(std::string_view Header, std::string &Reason);
    void Compact();

    std::string FBuffer;
    std::size_t FStart = 0;      // first byte not consumed
    std::size_t FBodyLength = 0; // of the message whose header has been read
    bool FInBody = false;
    bool FFatal = false;
};
