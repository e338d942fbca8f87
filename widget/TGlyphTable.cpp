/*
 * Resolves every byte to a glyph index once per face, so painting needs only array lookups.
 */
#include "widget/TGlyphTable.h"

#include "platform/CodePage.h"

#include <QString>

bool TGlyphTable::IsControlByte(unsigned char Byte)
{
    if (Byte < 0x20 || Byte == 0x7F)
        return true;
    // Bytes the code page leaves undefined map to C1 control code points.
    const char32_t CodePoint = CodePage::ToUnicode(Byte);
    return CodePoint >= 0x80 && CodePoint < 0xA0;
}

TGlyphTable::TGlyphTable(const QRawFont &Font) : FFont(Font)
{
    for (int B = 0; B < 256; ++B)
    {
        const auto Byte = static_cast<unsigned char>(B);
        // Set first and cleared only on success, so a skipped byte or an invalid font leaves a
        // placeholder.
        FPlaceholder[Byte] = true;
        if (IsControlByte(Byte) || !FFont.isValid())
            continue;
        const char32_t CodePoint = CodePage::ToUnicode(Byte);
        const QString Text = QString::fromUcs4(&CodePoint, 1);
        const QList<quint32> Indexes = FFont.glyphIndexesForString(Text);
        // Index 0 is the font's missing-glyph entry; one byte must give exactly one glyph.
        if (Indexes.size() == 1 && Indexes.front() != 0)
        {
            FGlyphs[Byte] = Indexes.front();
            FPlaceholder[Byte] = false;
        }
    }
}
