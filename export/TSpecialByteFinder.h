#pragma once
// Finds the next byte of a line that the exporter cannot copy unchanged (a byte with a
// replacement or a lead byte). Most lines of the game's files hold none, or one or two,
// so the token loop asks once per line and again only after a token that held one,
// instead of classifying every byte of every token.
//
// With SSE2 it tests 16 bytes at a time for the bytes from 0x80 up and for up to four
// special bytes below 0x80 (the HTML writer has four: " & < >), and checks each
// candidate against the table. Other sets fall back to a byte-by-byte scan.

#include <array>
#include <cstdint>

class TSpecialByteFinder
{
  public:
    // Special[b] tells whether byte b needs the exporter's attention.
    void Assign(const std::array<bool, 256> &Special);

    // The first special byte in [Begin, End), or End when there is none.
    const char *Find(const char *Begin, const char *End) const;

  private:
    const char *FindByByte(const char *Begin, const char *End) const;

    std::array<bool, 256> FSpecial{};
    std::array<unsigned char, 4> FLowSpecials{};
    int FLowSpecialCount = 0;
    // Each low special byte 16 times, for the vector compares. Unused slots repeat the
    // first special byte (or 0x80, which the high-bit test covers anyway), so the scan
    // needs no count.
    alignas(16) std::array<std::array<unsigned char, 16>, 4> FLowVectors{};
    bool FVectorScan = false;
};
