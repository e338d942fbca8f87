#pragma once
// Checks on exported HTML that do not trust the exporter: the description block's
// offsets, the nesting of the markup, the text that remains once the markup is removed
// and the references decoded, and the colours and styles each character is shown in.

#include "platform/FontStyles.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace HtmlChecks
{

// The character references the HTML writer must use, by byte.
const std::map<unsigned char, std::string> &ExpectedReferences();

// The four offsets of a clipboard-layout file point exactly at "<html>" (at
// "<!--StartFragment-->" for a fragment), just after "<!--StartFragment-->", at
// "<!--EndFragment-->" and at the end. Empty when they do, else what is wrong.
std::string CheckOffsets(std::string_view Html, bool Fragment = false);

// The fragment's markup between the offsets: "<pre><code>" body "</code></pre>".
std::string_view Fragment(std::string_view Html);

// Every element is closed in the reverse order of opening and nothing stays open.
// Empty when so, else what is wrong.
std::string CheckNesting(std::string_view Markup);

// The text with every element and comment removed and the references decoded.
std::string TextOf(std::string_view Markup);

// How one character is shown: colours as 0xRRGGBB-style TColor values of the markup
// (NoColor when no element sets one), and the styles of the open style elements.
constexpr std::uint32_t NoColor = 0xFFFFFFFF;
struct TShown
{
    std::uint32_t Background = NoColor;
    std::uint32_t Foreground = NoColor;
    TFontStyles Styles;
    friend bool operator==(const TShown &, const TShown &) = default;
};
std::string Describe(const TShown &Shown);

// The decoded text (as TextOf) with how each of its characters is shown.
struct TRendered
{
    std::string Text;
    std::vector<TShown> Shown;
};
TRendered Render(std::string_view Markup);

} // namespace HtmlChecks
