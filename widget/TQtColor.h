#pragma once
// TColor <-> QColor. A system colour is resolved through the scheme in force.

#include "platform/Colors.h"

#include <QColor>

inline QColor ToQColor(TColor Color)
{
    const TColor Rgb = ColorToRGB(Color);
    return QColor(RedOf(Rgb), GreenOf(Rgb), BlueOf(Rgb));
}
