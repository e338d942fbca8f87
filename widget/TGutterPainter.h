#pragma once
// Paints the gutter: its background, the line numbers (right-aligned) and the mark of
// the lowest-numbered bookmark of each row (a small numbered badge).

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

class TGutterPainter
{
  public:
    TGutterPainter();

    void SetFont(const QFont &Font);
    // Pixel width for a document of LineCount lines, numbers shown or not.
    int WidthFor(int LineCount, bool ShowLineNumbers) const;

    // Fills the gutter rectangle; rows are painted by PaintRow.
    void PaintBackground(QPainter &Painter, const QRect &Gutter, const QColor &Color) const;
    // Row (1-based) occupying [Top, Top + Height); Bookmark -1 for none.
    void PaintRow(QPainter &Painter, const QRect &Gutter, int Top, int Height, int Row, bool ShowLineNumbers,
                  int Bookmark) const;

    // Size of a bookmark badge and the colours it is drawn in (tests look for them).
    static constexpr int MarkSize = 12;
    static QColor MarkColor();
    static QColor MarkTextColor();

  private:
    QFont FFont;
    int FDigitWidth = 7;
};
