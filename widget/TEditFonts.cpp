/*
 * Turns a font description into what the text grid is drawn with: a glyph table for each bold and
 * italic combination, and cell metrics in whole pixels. The gutter font is made once at
 * construction, while each SetFont call rebuilds the rest. GetGlyphs finds a table by the same
 * index SetFont stored it under.
 */
#include "widget/TEditFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>

#include <cmath>

namespace
{

// Gives 0 for plain, 1 for bold, 2 for italic and 3 for both, so the results fill the four slots
// of FFaces exactly.
int FaceIndex(bool Bold, bool Italic)
{
    return (Bold ? 1 : 0) | (Italic ? 2 : 0);
}

} // namespace

TEditFonts::TEditFonts() : FGutterFont(MakeGutterFont())
{
    SetFont(TFont{});
}

QFont TEditFonts::MakeQFont(const TFont &Font)
{
    QFont Result(QString::fromStdString(Font.Name));
    if (Font.Height < 0)
        Result.setPixelSize(-Font.Height);
    else if (Font.Height > 0)
        Result.setPixelSize(Font.Height);
    else
        Result.setPointSize(Font.Size > 0 ? Font.Size : 10);
    // Fixed-pitch layout: a substitute must be monospaced too, and nothing may move a
    // glyph off its column.
    Result.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    Result.setFixedPitch(true);
    Result.setKerning(false);
    Result.setBold(Font.Style.Contains(fsBold));
    Result.setItalic(Font.Style.Contains(fsItalic));
    return Result;
}

QFont TEditFonts::MakeGutterFont()
{
    QFont Terminal(QStringLiteral("Terminal"));
    Terminal.setPointSize(8);
    // Qt substitutes another family when the requested one is missing, so the resolved name is
    // what has to be checked.
    if (QFontInfo(Terminal).family().compare(QStringLiteral("Terminal"), Qt::CaseInsensitive) == 0)
        return Terminal;
    QFont Fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Fallback.setPointSize(8);
    return Fallback;
}

void TEditFonts::SetFont(const TFont &Font)
{
    // The description's own style is dropped so that the metrics below come from the plain face.
    TFont Plain = Font;
    Plain.Style = TFontStyles();
    FTextFont = MakeQFont(Plain);

    for (bool Bold : {false, true})
        for (bool Italic : {false, true})
        {
            QFont Face = FTextFont;
            Face.setBold(Bold);
            Face.setItalic(Italic);
            FFaces[FaceIndex(Bold, Italic)] = TGlyphTable(QRawFont::fromFont(Face));
        }

    const QFontMetricsF Metrics(FTextFont);
    FCellWidth = std::max(1, static_cast<int>(std::lround(Metrics.horizontalAdvance(QLatin1Char('W')))));
    // Both parts are rounded up separately: 11.2 and 3.1 give 12 + 4 = 16.
    FAscent = static_cast<int>(std::ceil(Metrics.ascent()));
    FLineHeight = std::max(1, FAscent + static_cast<int>(std::ceil(Metrics.descent())));
}

const TGlyphTable &TEditFonts::GetGlyphs(TFontStyles Style) const
{
    return FFaces[FaceIndex(Style.Contains(fsBold), Style.Contains(fsItalic))];
}
