#pragma once
// Colours as the document and export code see them: 32-bit values, 0x00BBGGRR for a
// plain colour, top bit set for a system colour whose low byte indexes the colour
// scheme. Compared as raw values everywhere; only ColorToRGB resolves a system colour.

#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;

constexpr int SystemColorCount = 31;

constexpr bool IsSystemColor(TColor Color)
{
    return (Color & clSystemColor) != 0;
}

constexpr TColor RGBColor(int Red, int Green, int Blue)
{
    return static_cast<TColor>((Red & 0xFF) | ((Green & 0xFF) << 8) | ((Blue & 0xFF) << 16));
}
constexpr int RedOf(TColor Color)
{
    return static_cast<int>(Color & 0xFF);
}
constexpr int GreenOf(TColor Color)
{
    return static_cast<int>((Color >> 8) & 0xFF);
}
constexpr int BlueOf(TColor Color)
{
    return static_cast<int>((Color >> 16) & 0xFF);
}

// The current colour scheme. Built-in values match a light desktop (window white,
// window text black); the GUI overwrites them from its palette at start-up.
TColor GetSystemColor(int Index);
void SetSystemColor(int Index, TColor Rgb);
void ResetSystemColors();

// A system colour resolved through the scheme in force now; a plain colour unchanged.
TColor ColorToRGB(TColor Color);
