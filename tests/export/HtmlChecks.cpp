/*
 * Reads exported HTML back without using the exporter, so that tests can compare it with what was
 * meant. CheckOffsets verifies the description block and Fragment cuts out the part it points to.
 * CheckNesting matches the tags, and Render turns markup into plain text with a colour and style
 * for each byte. CheckNesting and Render share one small tag reader, which knows only the simple
 * markup expected here and is not a general HTML parser. The string views returned and kept point
 * into the caller's text.
 */
#include "HtmlChecks.h"

#include "platform/Colors.h"

#include <cstdio>
#include <cstdlib>

namespace HtmlChecks
{

// The table is built on the first call and shared afterwards. A byte without an entry is expected
// to appear in the markup as itself.
const std::map<unsigned char, std::string> &ExpectedReferences()
{
    static const std::map<unsigned char, std::string> References = [] {
        std::map<unsigned char, std::string> Table = {{34, "&quot;"}, {38, "&amp;"},    {60, "&lt;"},
                                                      {62, "&gt;"},   {0x80, "&euro;"}, {0x99, "&trade;"}};
        // Latin-1 names from 0xA1, in code order; "" marks the bytes without a reference.
        static const char *const Latin1[] = {
            "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
            "laquo",  "",       "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",
            "micro",  "",       "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34",
            "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave",
            "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve",
            "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",
            "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",
            "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
            "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
            "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        for (int Byte = 0xA1; Byte <= 0xFF; ++Byte)
        {
            const std::string Name = Latin1[Byte - 0xA1];
            // Byte 0xE9 is entry 72 and becomes "&eacute;". Byte 0xF7 is the one reference
            // expected without its semicolon, "&divide".
            if (!Name.empty())
                Table[static_cast<unsigned char>(Byte)] = "&" + Name + (Byte == 0xF7 ? "" : ";");
        }
        return Table;
    }();
    return References;
}

namespace
{

long Offset(std::string_view Html, std::string_view Key)
{
    const std::size_t At = Html.find(Key);
    // The key must start within the description block, so the same words in the exported text
    // cannot be taken for a field. A missing key gives -1, which the callers reject.
    if (At == std::string_view::npos || At > 105)
        return -1;
    // The fields are ten digits wide. Base 10 is given explicitly so that the leading zeros do not
    // make the number octal.
    return std::strtol(std::string(Html.substr(At + Key.size(), 10)).c_str(), nullptr, 10);
}

bool At(std::string_view Html, long Position, std::string_view Text)
{
    // The bounds are tested first because substr throws for a start past the end. A start exactly
    // at the end is allowed and gives an empty string.
    return Position >= 0 && static_cast<std::size_t>(Position) <= Html.size() &&
           Html.substr(static_cast<std::size_t>(Position), Text.size()) == Text;
}

struct TTag
{
    bool Closing = false;
    bool Comment = false;
    std::string Name;
    std::string_view Whole;
};

// The tag starting at Markup[Position] ('<'); Position moves past it. False when the
// tag does not end.
bool ReadTag(std::string_view Markup, std::size_t &Position, TTag &Tag)
{
    Tag = TTag();
    // Comments are tested before ordinary tags, because they end at their own marker and not at
    // the first closing bracket.
    if (Markup.substr(Position, 4) == "<!--")
    {
        const std::size_t End = Markup.find("-->", Position + 4);
        if (End == std::string_view::npos)
            return false;
        Tag.Comment = true;
        Tag.Whole = Markup.substr(Position, End + 3 - Position);
        Position = End + 3;
        return true;
    }
    const std::size_t End = Markup.find('>', Position);
    if (End == std::string_view::npos)
        return false;
    Tag.Whole = Markup.substr(Position, End + 1 - Position);
    std::size_t Name = Position + 1;
    if (Markup[Name] == '/')
    {
        Tag.Closing = true;
        ++Name;
    }
    std::size_t NameEnd = Name;
    // The name ends at the first space or at the bracket, so attributes are left out of it and an
    // opening font tag matches its closing one. The attributes stay available in Whole.
    while (NameEnd < End && Markup[NameEnd] != ' ')
        ++NameEnd;
    Tag.Name = std::string(Markup.substr(Name, NameEnd - Name));
    Position = End + 1;
    return true;
}

// Appends the decoded character at Markup[Position] ('&') and moves past its reference.
bool DecodeReference(std::string_view Markup, std::size_t &Position, std::string &Out)
{
    for (const auto &[Byte, Reference] : ExpectedReferences())
        if (Markup.substr(Position, Reference.size()) == Reference)
        {
            Out += static_cast<char>(Byte);
            Position += Reference.size();
            return true;
        }
    // Position is left alone here, and Render then takes the ampersand as plain text. An unknown
    // reference thus shows up as a difference in the text.
    return false;
}

std::uint32_t ParseColor(std::string_view Text)
{
    // "#RRGGBB" -> TColor (0x00BBGGRR)
    const std::size_t Hash = Text.find('#');
    // All six digits must be present after the hash. The value returned otherwise has a non-zero
    // top byte, so it cannot equal a colour built by RGBColor.
    if (Hash == std::string_view::npos || Hash + 7 > Text.size())
        return 0xEEEEEEEE;
    const unsigned long Rgb = std::strtoul(std::string(Text.substr(Hash + 1, 6)).c_str(), nullptr, 16);
    // The byte order is reversed on the way: "#000080" reads as red 0, green 0, blue 0x80 and
    // gives 0x00800000.
    return RGBColor(static_cast<int>((Rgb >> 16) & 0xFF), static_cast<int>((Rgb >> 8) & 0xFF),
                    static_cast<int>(Rgb & 0xFF));
}

} // namespace

// Returns an empty string when all offsets are right, otherwise a message about the first wrong
// one.
std::string CheckOffsets(std::string_view Html, bool Fragment)
{
    const long StartHTML = Offset(Html, "StartHTML:");
    const long EndHTML = Offset(Html, "EndHTML:");
    const long StartFragment = Offset(Html, "StartFragment:");
    const long EndFragment = Offset(Html, "EndFragment:");
    if (!At(Html, StartHTML, Fragment ? "<!--StartFragment-->" : "<html>"))
        return "StartHTML " + std::to_string(StartHTML) + " is not at the page's start";
    // The start marker is 20 characters long, so an offset of 154 needs the marker at 134. The
    // lower bound keeps the subtraction from going negative.
    if (StartFragment < 20 || !At(Html, StartFragment - 20, "<!--StartFragment-->"))
        return "StartFragment " + std::to_string(StartFragment) + " is not just after <!--StartFragment-->";
    // The end marker must also be the first one in the whole text, so a marker written inside the
    // exported content is reported.
    if (!At(Html, EndFragment, "<!--EndFragment-->") || Html.find("<!--EndFragment-->") != std::size_t(EndFragment))
        return "EndFragment " + std::to_string(EndFragment) + " is not at <!--EndFragment-->";
    if (EndHTML != static_cast<long>(Html.size()))
        return "EndHTML " + std::to_string(EndHTML) + " is not the length " + std::to_string(Html.size());
    return {};
}

std::string_view Fragment(std::string_view Html)
{
    const long StartFragment = Offset(Html, "StartFragment:");
    const long EndFragment = Offset(Html, "EndFragment:");
    // Unusable offsets give an empty view instead of an exception from substr.
    if (StartFragment < 0 || EndFragment < StartFragment || static_cast<std::size_t>(EndFragment) > Html.size())
        return {};
    return Html.substr(static_cast<std::size_t>(StartFragment), static_cast<std::size_t>(EndFragment - StartFragment));
}

// Keeps the names of the open elements on a stack, and each closing tag must match the top. If i
// is opened inside b and b is closed first, the message names the closing b and the i still open.
// Each opening tag needs a closing one, so an element without an end tag would be reported as
// never closed.
std::string CheckNesting(std::string_view Markup)
{
    std::vector<std::string> Open;
    std::size_t Position = 0;
    while ((Position = Markup.find('<', Position)) != std::string_view::npos)
    {
        TTag Tag;
        const std::size_t TagAt = Position;
        if (!ReadTag(Markup, Position, Tag))
            return "unterminated tag at " + std::to_string(TagAt);
        if (Tag.Comment)
            continue;
        if (!Tag.Closing)
            Open.push_back(Tag.Name);
        else if (Open.empty() || Open.back() != Tag.Name)
            return "</" + Tag.Name + "> at " + std::to_string(TagAt) + " closes " +
                   (Open.empty() ? std::string("nothing") : "<" + Open.back() + ">");
        else
            Open.pop_back();
    }
    if (!Open.empty())
        return "<" + Open.back() + "> is never closed (" + std::to_string(Open.size()) + " open)";
    return {};
}

std::string TextOf(std::string_view Markup)
{
    return Render(Markup).Text;
}

std::string Describe(const TShown &Shown)
{
    char Text[96];
    std::snprintf(Text, sizeof Text, "bg %08X fg %08X style %u", static_cast<unsigned>(Shown.Background),
                  static_cast<unsigned>(Shown.Foreground), static_cast<unsigned>(Shown.Styles.ToBits()));
    return Text;
}

TRendered Render(std::string_view Markup)
{
    TRendered Result;
    // What each open element sets; elements that set nothing keep the state as it was.
    std::vector<TShown> States{TShown()};
    std::size_t Position = 0;
    while (Position < Markup.size())
    {
        const char Byte = Markup[Position];
        if (Byte == '<')
        {
            TTag Tag;
            // An unterminated tag ends the reading, and the text collected so far is returned.
            if (!ReadTag(Markup, Position, Tag))
                break;
            if (Tag.Comment)
                continue;
            if (Tag.Closing)
            {
                // The first entry is never removed, so back() stays valid even with too many
                // closing tags.
                if (States.size() > 1)
                    States.pop_back();
                continue;
            }
            // Each element starts from a copy of the state around it, so nested colours and styles
            // add up and closing one restores what was there before.
            TShown State = States.back();
            if (Tag.Name == "span" && Tag.Whole.find("background-color:") != std::string_view::npos)
                State.Background = ParseColor(Tag.Whole);
            else if (Tag.Name == "font" && Tag.Whole.find("color=") != std::string_view::npos)
                State.Foreground = ParseColor(Tag.Whole);
            else if (Tag.Name == "b")
                State.Styles.Include(fsBold);
            else if (Tag.Name == "i")
                State.Styles.Include(fsItalic);
            else if (Tag.Name == "u")
                State.Styles.Include(fsUnderline);
            else if (Tag.Name == "strike")
                State.Styles.Include(fsStrikeOut);
            // Elements that change nothing, such as pre and code, are pushed too; otherwise their
            // closing tags would remove the state of another element.
            States.push_back(State);
            continue;
        }
        // A decoded reference counts as one character, so Text and Shown keep the same length.
        if (Byte == '&' && DecodeReference(Markup, Position, Result.Text))
        {
            Result.Shown.push_back(States.back());
            continue;
        }
        Result.Text += Byte;
        Result.Shown.push_back(States.back());
        ++Position;
    }
    return Result;
}

} // namespace HtmlChecks
