/*
 * Turns pixel sizes laid out for one small font into sizes for the font in use. Factor is the base
 * of Scaled; WidthFor starts from Scaled and widens to the longest text TextWidth measures.
 */
#include "app/TFontScale.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

double TFontScale::Factor(const QFont &Font, const QPaintDevice *Device)
{
    const double DpiScale = Device != nullptr ? Device->logicalDpiX() / 96.0 : 1.0;
    const double Average = QFontMetricsF(Font, Device).averageCharWidth();
    // At 96 dpi with characters averaging 7 pixels this is max(1.0, 1.4), so 185 becomes 259.
    return std::max(DpiScale, Average / ReferenceCharWidth);
}

int TFontScale::Scaled(int ReferencePixels, const QFont &Font, const QPaintDevice *Device)
{
    return static_cast<int>(std::lround(ReferencePixels * Factor(Font, Device)));
}

int TFontScale::TextWidth(const QString &Text, const QFont &Font, const QPaintDevice *Device)
{
    return static_cast<int>(std::ceil(QFontMetricsF(Font, Device).horizontalAdvance(Text)));
}

int TFontScale::WidthFor(int ReferencePixels, const QStringList &Texts, int Margin, const QFont &Font,
                         const QPaintDevice *Device)
{
    int Width = Scaled(ReferencePixels, Font, Device);
    for (const QString &Text : Texts)
        Width = std::max(Width, Margin + TextWidth(Text, Font, Device));
    return Width;
}
