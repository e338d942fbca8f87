#pragma once
// The glyph of each of the 256 bytes in one font face, so that a byte run is drawn
// without any text shaping: one glyph per byte, each placed at its own column.
//
// Bytes that have no printable character (control bytes, DEL, the five bytes the code
// page leaves undefined) and bytes whose character the face lacks are placeholders:
// the painter draws a visible mark of one column for them, so they are never dropped
// and never shift the columns after them.

#include <QRawFont>

#include <array>
#include <cstdint>

class TGlyphTable
{
  public:
    TGlyphTable() = default;
    explicit TGlyphTable(const QRawFont &Font);

    const QRawFont &GetFont() const { return FFont; }
    quint32 GetGlyph(unsigned char Byte) const { return FGlyphs[Byte]; }
    bool IsPlaceholder(unsigned char Byte) const { return FPlaceholder[Byte]; }

    // True for bytes that never have a glyph of their own, whatever the face.
    static bool IsControlByte(unsigned char Byte);

  private:
    QRawFont FFont;
    std::array<quint32, 256> FGlyphs{};
    std::array<bool, 256> FPlaceholder{};
};
