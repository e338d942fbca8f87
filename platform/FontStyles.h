#pragma once

#include "platform/Colors.h"
#include "platform/Sets.h"

#include <cstdint>
#include <string>

enum class TFontStyle : std::uint8_t
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut
};
using TFontStyles = TSet<TFontStyle, std::uint8_t>;

constexpr TFontStyle fsBold = TFontStyle::fsBold;
constexpr TFontStyle fsItalic = TFontStyle::fsItalic;
constexpr TFontStyle fsUnderline = TFontStyle::fsUnderline;
constexpr TFontStyle fsStrikeOut = TFontStyle::fsStrikeOut;

// A font description: what the exporter and the editor control need of a font.
// Height is in pixels and negative for a character height (the stored form's -13 is
// 10 points at 96 dots per inch); Size is in points.
struct TFont
{
    std::string Name = "Courier New";
    int Size = 10;
    int Height = -13;
    TColor Color = clBlack;
    TFontStyles Style;

    void Assign(const TFont &Source) { *this = Source; }
    friend bool operator==(const TFont &, const TFont &) = default;
};
