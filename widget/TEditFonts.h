#pragma once
// The fonts of the editor control: the text font in its four bold/italic faces with one
// glyph table each, the cell size of the fixed-pitch column grid, and the gutter font.
//
// The grid's cell width is the face's advance rounded to whole pixels and every glyph
// is placed at its column's left edge, so column n always starts at n * CellWidth
// whatever the face's fractional advance (Liberation Mono at 13 px advances 7.8 px).

#include "platform/FontStyles.h"
#include "widget/TGlyphTable.h"

#include <QFont>

#include <array>

class TEditFonts
{
  public:
    TEditFonts();

    // Builds every face from a font description; a negative Height is the character
    // height in pixels, otherwise Size in points is used.
    void SetFont(const TFont &Font);

    const QFont &GetTextFont() const { return FTextFont; }
    const QFont &GetGutterFont() const { return FGutterFont; }
    int GetCellWidth() const { return FCellWidth; }
    int GetLineHeight() const { return FLineHeight; }
    int GetAscent() const { return FAscent; }

    // The face for a token's style (bold and italic select the face; underline and
    // strike-out are drawn as lines by the painter).
    const TGlyphTable &GetGlyphs(TFontStyles Style) const;

    // A QFont for the description, with the same substitution the text font gets.
    static QFont MakeQFont(const TFont &Font);
    // "Terminal" 8 points when the system has it, else a small fixed-pitch font.
    static QFont MakeGutterFont();

  private:
    QFont FTextFont;
    QFont FGutterFont;
    std::array<TGlyphTable, 4> FFaces;
    int FCellWidth = 8;
    int FLineHeight = 15;
    int FAscent = 12;
};
