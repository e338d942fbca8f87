/*
 * Turns attribute changes into nested HTML and wraps the result in one of two layouts.
 * FormatAttributeDone closes what the ending run had open and FormatAttributeInit opens what the
 * coming run needs, so the last colours and styles must still be the old ones in the first and
 * already the new ones in the second. Open styles are tracked on a small stack, colours only by
 * comparing them with the defaults. In the clipboard layout the header is built after the body,
 * because it holds byte offsets, and building it also appends the end of the fragment.
 */
#include "export/THTMLExporter.h"

#include "platform/Clipboard.h"
#include "platform/Exceptions.h"

#include <cstdio>

namespace
{

struct TReplacement
{
    unsigned char Byte;
    const char *Text;
};

// Character references: the HTML-reserved characters, the euro and trade mark signs of
// Windows-1252, and the Latin-1 range 0xA1 to 0xFF except the not sign (0xAC) and the
// pilcrow (0xB6). The division sign's reference has no closing semicolon. 99 entries.
constexpr TReplacement Replacements[] = {
    {34, "&quot;"},     {38, "&amp;"},      {60, "&lt;"},       {62, "&gt;"},       {0x80, "&euro;"},
    {0x99, "&trade;"},  {0xA1, "&iexcl;"},  {0xA2, "&cent;"},   {0xA3, "&pound;"},  {0xA4, "&curren;"},
    {0xA5, "&yen;"},    {0xA6, "&brvbar;"}, {0xA7, "&sect;"},   {0xA8, "&uml;"},    {0xA9, "&copy;"},
    {0xAA, "&ordf;"},   {0xAB, "&laquo;"},  {0xAD, "&shy;"},    {0xAE, "&reg;"},    {0xAF, "&macr;"},
    {0xB0, "&deg;"},    {0xB1, "&plusmn;"}, {0xB2, "&sup2;"},   {0xB3, "&sup3;"},   {0xB4, "&acute;"},
    {0xB5, "&micro;"},  {0xB7, "&middot;"}, {0xB8, "&cedil;"},  {0xB9, "&sup1;"},   {0xBA, "&ordm;"},
    {0xBB, "&raquo;"},  {0xBC, "&frac14;"}, {0xBD, "&frac12;"}, {0xBE, "&frac34;"}, {0xBF, "&iquest;"},
    {0xC0, "&Agrave;"}, {0xC1, "&Aacute;"}, {0xC2, "&Acirc;"},  {0xC3, "&Atilde;"}, {0xC4, "&Auml;"},
    {0xC5, "&Aring;"},  {0xC6, "&AElig;"},  {0xC7, "&Ccedil;"}, {0xC8, "&Egrave;"}, {0xC9, "&Eacute;"},
    {0xCA, "&Ecirc;"},  {0xCB, "&Euml;"},   {0xCC, "&Igrave;"}, {0xCD, "&Iacute;"}, {0xCE, "&Icirc;"},
    {0xCF, "&Iuml;"},   {0xD0, "&ETH;"},    {0xD1, "&Ntilde;"}, {0xD2, "&Ograve;"}, {0xD3, "&Oacute;"},
    {0xD4, "&Ocirc;"},  {0xD5, "&Otilde;"}, {0xD6, "&Ouml;"},   {0xD7, "&times;"},  {0xD8, "&Oslash;"},
    {0xD9, "&Ugrave;"}, {0xDA, "&Uacute;"}, {0xDB, "&Ucirc;"},  {0xDC, "&Uuml;"},   {0xDD, "&Yacute;"},
    {0xDE, "&THORN;"},  {0xDF, "&szlig;"},  {0xE0, "&agrave;"}, {0xE1, "&aacute;"}, {0xE2, "&acirc;"},
    {0xE3, "&atilde;"}, {0xE4, "&auml;"},   {0xE5, "&aring;"},  {0xE6, "&aelig;"},  {0xE7, "&ccedil;"},
    {0xE8, "&egrave;"}, {0xE9, "&eacute;"}, {0xEA, "&ecirc;"},  {0xEB, "&euml;"},   {0xEC, "&igrave;"},
    {0xED, "&iacute;"}, {0xEE, "&icirc;"},  {0xEF, "&iuml;"},   {0xF0, "&eth;"},    {0xF1, "&ntilde;"},
    {0xF2, "&ograve;"}, {0xF3, "&oacute;"}, {0xF4, "&ocirc;"},  {0xF5, "&otilde;"}, {0xF6, "&ouml;"},
    {0xF7, "&divide"},  {0xF8, "&oslash;"}, {0xF9, "&ugrave;"}, {0xFA, "&uacute;"}, {0xFB, "&ucirc;"},
    {0xFC, "&uuml;"},   {0xFD, "&yacute;"}, {0xFE, "&thorn;"},  {0xFF, "&yuml;"},
};
static_assert(sizeof Replacements / sizeof Replacements[0] == 99);

constexpr std::string_view StartFragmentMark = "<!--StartFragment-->";
constexpr std::string_view EndFragmentMark = "<!--EndFragment-->";
constexpr std::string_view CodeOpen = "<pre><code>";
constexpr std::string_view CodeClose = "</code></pre>";
constexpr std::string_view PageOpen = "<html>\r\n<head></head>\r\n<body>";
constexpr std::string_view PageClose = "</body>\r\n</html>";
constexpr std::string_view DocumentCodeClose = "</font>\r\n</code></pre>\r\n";

// The order in which styles open. StyleOpen is read by position in this array but StyleClose by
// the style's enum value, so all three must follow the enum's order.
constexpr TFontStyle StyleOrder[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
constexpr std::string_view StyleOpen[] = {"<b>", "<i>", "<u>", "<strike>"};
constexpr std::string_view StyleClose[] = {"</b>", "</i>", "</u>", "</strike>"};

// Writes `"#RRGGBB"` (nine bytes) to Out.
void PutHTMLColor(TColor Color, char *Out)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const TColor Rgb = ColorToRGB(Color);
    const int Parts[3] = {RedOf(Rgb), GreenOf(Rgb), BlueOf(Rgb)};
    Out[0] = '"';
    Out[1] = '#';
    for (int Part = 0; Part < 3; ++Part)
    {
        Out[2 + 2 * Part] = Hex[Parts[Part] >> 4];
        Out[3 + 2 * Part] = Hex[Parts[Part] & 15];
    }
    Out[8] = '"';
}

// The description block of the clipboard layout.
std::string DescriptionBlock(std::size_t StartHTML, std::size_t EndHTML, std::size_t StartFragment,
                             std::size_t EndFragment)
{
    // The precision pads each number with zeros to ten digits, 154 becoming 0000000154, so the
    // block's length does not depend on the offsets until one needs eleven.
    return Format("Version:0.9\r\nStartHTML:%.10zu\r\nEndHTML:%.10zu\r\nStartFragment:%.10zu\r\nEndFragment:%.10zu\r\n",
                  StartHTML, EndHTML, StartFragment, EndFragment);
}

} // namespace

THTMLExporter::THTMLExporter()
{
    FClipboardFormat = RegisterClipboardFormat(HTMLFormatName);
    FHTMLFontSize = THTMLFontSize::fs03;
    FDefaultFilter = "HTML Documents (*.htm,*.html)|*.htm;*.html";
    for (const TReplacement &Entry : Replacements)
        FReplacementTable[Entry.Byte] = Entry.Text;
}

std::string THTMLExporter::GetFormatName() const
{
    return "HTML";
}

std::string THTMLExporter::ColorToHTML(TColor Color)
{
    std::string Text(9, '\0');
    PutHTMLColor(Color, Text.data());
    return Text;
}

void THTMLExporter::OpenBackground()
{
    // A local copy of the template, patched in place: the # sits at index 31, after 13 characters
    // up to the opening quote and 18 of property name, colon and space. Changing the text means
    // changing that offset.
    char Tag[] = "<span style=\"background-color: #RRGGBB\">";
    char Color[9];
    PutHTMLColor(FLastBackground, Color);
    std::copy(Color + 1, Color + 8, Tag + 31); // without the quotes
    AddData(std::string_view(Tag, sizeof Tag - 1));
}

void THTMLExporter::OpenForeground()
{
    char Tag[] = "<font color=\"#RRGGBB\">";
    PutHTMLColor(FLastForeground, Tag + 12);
    AddData(std::string_view(Tag, sizeof Tag - 1));
}

void THTMLExporter::OpenStyles()
{
    // Only the difference is opened, so no style is on the stack twice and four slots are enough.
    // With italic open and bold wanted too, bold opens inside italic, and CloseStyles later ends
    // bold first.
    const TFontStyles Missing = FLastStyle - FOpenStyleSet;
    if (Missing.Empty())
        return;
    for (std::size_t Index = 0; Index < 4; ++Index)
    {
        const TFontStyle Style = StyleOrder[Index];
        if (!Missing.Contains(Style))
            continue;
        AddData(StyleOpen[Index]);
        FOpenStyles[FOpenStyleCount++] = Style;
    }
    FOpenStyleSet += Missing;
}

void THTMLExporter::CloseStyles()
{
    while (FOpenStyleCount > 0)
        AddData(StyleClose[static_cast<std::size_t>(FOpenStyles[--FOpenStyleCount])]);
    FOpenStyleSet = TFontStyles();
}

void THTMLExporter::FormatBeforeFirstAttribute(bool BackgroundChanged, bool ForegroundChanged,
                                               TFontStyles FontStylesChanged)
{
    // Forgets elements left over from an earlier export without writing their closing tags, which
    // would have no opening partner in this output.
    FOpenStyleCount = 0;
    FOpenStyleSet = TFontStyles();
    // These flags must agree with the colour comparisons made when closing: a span opened for a
    // colour equal to FColor would not be closed again.
    if (BackgroundChanged)
        OpenBackground();
    if (ForegroundChanged)
        OpenForeground();
    if (!FontStylesChanged.Empty())
        OpenStyles();
}

void THTMLExporter::FormatAttributeDone(bool BackgroundChanged, bool ForegroundChanged, TFontStyles FontStylesChanged)
{
    const bool ColorChanged = BackgroundChanged || ForegroundChanged;
    // Styles sit inside both colour elements, so a colour change closes them even when the styles
    // stay the same.
    if (ColorChanged || !FontStylesChanged.Empty())
        CloseStyles();
    // The colour element lies inside the span, so a new background closes it too. Going from bold
    // red on yellow to bold red on the default background closes bold, font and span, and
    // FormatAttributeInit then opens font and bold again.
    if (ColorChanged && FLastForeground != FFont.Color)
        AddData("</font>");
    if (BackgroundChanged && FLastBackground != FColor)
        AddData("</span>");
}

void THTMLExporter::FormatAttributeInit(bool BackgroundChanged, bool ForegroundChanged, TFontStyles)
{
    const bool ColorChanged = BackgroundChanged || ForegroundChanged;
    if (BackgroundChanged && FLastBackground != FColor)
        OpenBackground();
    if (ColorChanged && FLastForeground != FFont.Color)
        OpenForeground();
    // Opens what LastStyle needs and is not open. Whenever the set of added styles is
    // not empty, or a colour changed, nothing is open here and this opens all of
    // LastStyle. It also covers the two cases where one style set strictly contains
    // the next: added styles open inside the kept ones, and kept styles closed with
    // the dropped ones are opened again.
    OpenStyles();
}

void THTMLExporter::FormatAfterLastAttribute()
{
    // Same order as in FormatAttributeDone, but no flags come in, so the background test has to
    // ask FUseBackground itself.
    CloseStyles();
    if (FLastForeground != FFont.Color)
        AddData("</font>");
    if (FUseBackground && FLastBackground != FColor)
        AddData("</span>");
}

void THTMLExporter::FormatNewLine()
{
    // The text sits in a pre element in both layouts, so a line break needs no element of its own,
    // and whatever is open stays open across it.
    AddNewLine();
}

std::string THTMLExporter::FontElement() const
{
    std::string SizePart;
    // The enum counts from 0 and HTML sizes from 1, so fs03 gives size=3; fsDefault writes no size
    // at all.
    if (FHTMLFontSize != THTMLFontSize::fsDefault)
        SizePart = Format(" size=%d", static_cast<int>(FHTMLFontSize) + 1);
    return Format("<pre>\r\n<code><font %s face=\"%s\">", SizePart.c_str(), FFont.Name.c_str());
}

std::string THTMLExporter::PageHead() const
{
    return Format("<html>\r\n<head>\r\n<title>%s</title>\r\n</head>\r\n<!-- Generated by Tesvor HTML exporter "
                  "-->\r\n<body text=%s bgcolor=%s>\r\n",
                  FTitle.c_str(), ColorToHTML(FFont.Color).c_str(), ColorToHTML(FColor).c_str());
}

std::string THTMLExporter::GetHeader()
{
    if (FExportAsText)
        return FCreateHTMLFragment ? FontElement() : PageHead() + FontElement();

    // Clipboard layout. The body is complete; the fragment's end goes after it now and
    // the header, with offsets into the finished buffer, goes in front of it.
    const std::size_t BodyLength = GetBodySize();
    // These two appends lengthen the buffer, so the body length is read before them, and this
    // method may run only once per export.
    AddData(CodeClose);
    AddData(EndFragmentMark);
    const std::string_view Wrapper = FCreateHTMLFragment ? std::string_view() : PageOpen;
    const std::string_view Footer = FCreateHTMLFragment ? std::string_view() : PageClose;
    // The block is 105 bytes while every offset fits in ten digits; for a buffer past
    // that the block grows and the offsets are computed again with its real length.
    std::string Block;
    std::size_t BlockLength = 105;
    for (;;)
    {
        // With a full page and a body of 100 bytes: 105 + 29 + 20 = 154 for the fragment's start,
        // 154 + 11 + 100 + 13 = 278 for its end, and 278 + 18 + 16 = 312 for the end of the HTML.
        const std::size_t StartFragment = BlockLength + Wrapper.size() + StartFragmentMark.size();
        const std::size_t EndFragment = StartFragment + CodeOpen.size() + BodyLength + CodeClose.size();
        const std::size_t EndHTML = EndFragment + EndFragmentMark.size() + Footer.size();
        Block = DescriptionBlock(BlockLength, EndHTML, StartFragment, EndFragment);
        if (Block.size() == BlockLength)
            break;
        BlockLength = Block.size();
    }
    std::string Header = std::move(Block);
    Header += Wrapper;
    Header += StartFragmentMark;
    Header += CodeOpen;
    return Header;
}

std::string THTMLExporter::GetFooter()
{
    if (FExportAsText)
    {
        std::string Footer(DocumentCodeClose);
        if (!FCreateHTMLFragment)
            Footer += PageClose;
        return Footer;
    }
    // GetHeader already appended the code and fragment ends and counted PageClose in EndHTML, so
    // the footer has to be exactly that text.
    return FCreateHTMLFragment ? std::string() : std::string(PageClose);
}
