/*
 * Computes the gutter's width and draws its rows from the same horizontal layout: badge, gap,
 * number, padding. SetFont has to come before WidthFor for the width to fit the font, because it
 * measures the digit that WidthFor multiplies.
 */
#include "widget/TGutterPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace
{

// Space left of the badge, between badge and number, and right of the number.
constexpr int MarkLeft = 2;
constexpr int NumberGap = 2;
constexpr int RightPadding = 4;
constexpr int MinDigits = 4;

// Counts divisions by ten: 250 goes to 25, then 2, giving 3. Anything below 10 counts as one
// digit.
int DigitCount(int Value)
{
    int Digits = 1;
    for (; Value >= 10; Value /= 10)
        ++Digits;
    return Digits;
}

} // namespace

TGutterPainter::TGutterPainter() = default;

QColor TGutterPainter::MarkColor()
{
    return QColor(255, 215, 0);
}
QColor TGutterPainter::MarkTextColor()
{
    return QColor(0, 0, 0);
}

void TGutterPainter::SetFont(const QFont &Font)
{
    FFont = Font;
    FDigitWidth = QFontMetrics(FFont).horizontalAdvance(QLatin1Char('0'));
}

int TGutterPainter::WidthFor(int LineCount, bool ShowLineNumbers) const
{
    int Width = MarkLeft + MarkSize + RightPadding;
    // With 7-pixel digits, 250 lines need 18 + 2 + 4 * 7 = 48 pixels. The minimum of four digits
    // keeps the width constant up to 9999 lines.
    if (ShowLineNumbers)
        Width += NumberGap + std::max(MinDigits, DigitCount(std::max(1, LineCount))) * FDigitWidth;
    return Width;
}

void TGutterPainter::PaintBackground(QPainter &Painter, const QRect &Gutter, const QColor &Color) const
{
    Painter.fillRect(Gutter, Color);
}

void TGutterPainter::PaintRow(QPainter &Painter, const QRect &Gutter, int Top, int Height, int Row,
                              bool ShowLineNumbers, int Bookmark) const
{
    if (ShowLineNumbers)
    {
        Painter.setFont(FFont);
        Painter.setPen(Qt::black);
        const QRect NumberRect(Gutter.left() + MarkLeft + MarkSize + NumberGap, Top,
                               Gutter.width() - MarkLeft - MarkSize - NumberGap - RightPadding, Height);
        Painter.drawText(NumberRect, Qt::AlignRight | Qt::AlignVCenter, QString::number(Row));
    }
    if (Bookmark >= 0 && Bookmark <= 9)
    {
        const int Size = std::min(MarkSize, Height);
        const QRect Mark(Gutter.left() + MarkLeft, Top + (Height - Size) / 2, Size, Size);
        // Keeps the badge's font, pen and render hint from leaking into later drawing.
        Painter.save();
        Painter.setRenderHint(QPainter::Antialiasing, false);
        Painter.fillRect(Mark, MarkColor());
        Painter.setPen(MarkTextColor());
        // A one-pixel outline extends one pixel past the rectangle's width and height, so it is
        // shrunk to stay inside the badge.
        Painter.drawRect(Mark.adjusted(0, 0, -1, -1));
        QFont Digit = FFont;
        Digit.setBold(true);
        // A full 12-pixel badge gets a 9-pixel digit.
        Digit.setPixelSize(std::max(6, Size - 3));
        Painter.setFont(Digit);
        Painter.drawText(Mark, Qt::AlignCenter, QString::number(Bookmark));
        Painter.restore();
    }
}
