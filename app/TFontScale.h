#pragma once
// Sizes of the frame and the About box are given in pixels for 8-point "MS Sans Serif"
// at 96 dots per inch, whose average character is 5 pixels wide. The fonts here are
// wider: a size is scaled by the ratio of the font's average character width to those
// 5 pixels (never below the screen's dots-per-inch scale), so it holds as many
// characters as it held there. A width that must show given texts is widened to hold
// them whole, whatever the font.

#include <QFont>
#include <QStringList>

class QPaintDevice;

class TFontScale
{
  public:
    static constexpr double ReferenceCharWidth = 5.0;

    // The factor for Font on Device.
    static double Factor(const QFont &Font, const QPaintDevice *Device);
    // ReferencePixels scaled by Factor, rounded.
    static int Scaled(int ReferencePixels, const QFont &Font, const QPaintDevice *Device);
    // The width a text takes in Font on Device, rounded up.
    static int TextWidth(const QString &Text, const QFont &Font, const QPaintDevice *Device);
    // Scaled, widened where needed so that Margin pixels plus the widest of Texts fit.
    static int WidthFor(int ReferencePixels, const QStringList &Texts, int Margin, const QFont &Font,
                        const QPaintDevice *Device);
};
