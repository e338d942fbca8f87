// ExportRange on random text, random ranges and random settings, with the editor
// window's highlighter. The text is split into lines at CR, LF and NUL, as the line
// list splits a file. Checks what must hold for every export: an abort exactly when
// the range holds nothing to export, with the buffer kept; otherwise the description
// block's offsets point at the page, the fragment's marks and the end, and every
// element the body opens is closed in order.
//
// Input: 16 bytes of range (four little-endian 32-bit integers: start column, start
// line, stop column, stop line, each taken modulo a small span around the text), one
// byte of settings, then the text.

#include "editorsettings/EditorWindowExport.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "highlight/TGeneralHighlighter.h"
#include "export/THTMLExporter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{

void Require(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

int Coordinate(const std::uint8_t *Data, int Span)
{
    std::uint32_t Raw = 0;
    std::memcpy(&Raw, Data, 4);
    // Mostly small values around the text, now and then an extreme one.
    if ((Raw >> 28) == 0xF)
        return (Raw & 1) != 0 ? 2147483647 : -2147483647;
    return static_cast<int>(Raw % static_cast<std::uint32_t>(Span + 3)) - 1;
}

long Offset(std::string_view Html, std::string_view Key)
{
    const std::size_t At = Html.find(Key);
    Require(At != std::string_view::npos && At < 105);
    return std::strtol(std::string(Html.substr(At + Key.size(), 10)).c_str(), nullptr, 10);
}

bool At(std::string_view Html, long Position, std::string_view Text)
{
    return Position >= 0 && static_cast<std::size_t>(Position) <= Html.size() &&
           Html.substr(static_cast<std::size_t>(Position), Text.size()) == Text;
}

void CheckClipboardLayout(std::string_view Html, bool Fragment)
{
    const long StartHTML = Offset(Html, "StartHTML:");
    const long EndHTML = Offset(Html, "EndHTML:");
    const long StartFragment = Offset(Html, "StartFragment:");
    const long EndFragment = Offset(Html, "EndFragment:");
    Require(At(Html, StartHTML, Fragment ? "<!--StartFragment-->" : "<html>"));
    Require(StartFragment >= 20 && At(Html, StartFragment - 20, "<!--StartFragment-->"));
    Require(At(Html, EndFragment, "<!--EndFragment-->"));
    Require(EndHTML == static_cast<long>(Html.size()));
}

// Every element opened in the fragment is closed in order.
void CheckNesting(std::string_view Markup)
{
    std::vector<std::string_view> Open;
    std::size_t Position = 0;
    while ((Position = Markup.find('<', Position)) != std::string_view::npos)
    {
        const std::size_t End = Markup.find('>', Position);
        Require(End != std::string_view::npos);
        std::string_view Tag = Markup.substr(Position + 1, End - Position - 1);
        Position = End + 1;
        if (Tag.substr(0, 3) == "!--")
            continue;
        const bool Closing = !Tag.empty() && Tag[0] == '/';
        if (Closing)
            Tag.remove_prefix(1);
        Tag = Tag.substr(0, Tag.find(' '));
        if (!Closing)
            Open.push_back(Tag);
        else
        {
            Require(!Open.empty() && Open.back() == Tag);
            Open.pop_back();
        }
    }
    Require(Open.empty());
}

struct TSetup
{
    TGeneralHighlighter Highlighter;
    THTMLExporter Exporter;
    TSetup()
    {
        ApplyEditorWindowSettings(Highlighter);
        ApplyEditorWindowExportSettings(Exporter, &Highlighter);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    if (Size < 17)
        return 0;
    static TSetup Setup; // reused, as an editor window reuses its exporter
    THTMLExporter &Exporter = Setup.Exporter;

    const std::uint8_t Settings = Data[16];
    const std::string_view Text(reinterpret_cast<const char *>(Data + 17), Size - 17);
    TStringList Lines;
    std::size_t LineStart = 0;
    for (std::size_t Index = 0; Index <= Text.size(); ++Index)
        if (Index == Text.size() || Text[Index] == '\r' || Text[Index] == '\n' || Text[Index] == '\0')
        {
            if (Index < Text.size() || LineStart < Index)
                Lines.Add(Text.substr(LineStart, Index - LineStart));
            LineStart = Index + 1;
        }
    const int Count = Lines.GetCount();
    int Longest = 0;
    for (int Index = 0; Index < Count; ++Index)
        Longest = std::max(Longest, static_cast<int>(Lines.Get(Index).size()));
    const TPoint Start = Point(Coordinate(Data, Longest), Coordinate(Data + 4, Count));
    const TPoint Stop = Point(Coordinate(Data + 8, Longest), Coordinate(Data + 12, Count));

    Exporter.SetUseBackground((Settings & 1) != 0);
    Exporter.SetCreateHTMLFragment((Settings & 2) != 0);
    Exporter.SetExportAsText((Settings & 4) != 0);
    Exporter.SetHTMLFontSize(static_cast<THTMLFontSize>((Settings >> 3) & 7));

    // Whether the range holds something to export, from the rules of the checks.
    bool Exportable = Count > 0 && Start.Y >= 1 && Start.Y <= Count && Start.Y <= Stop.Y;
    if (Exportable)
    {
        const int StopY = std::clamp(Stop.Y, 1, Count);
        const long long StopLength = static_cast<long long>(Lines.Get(StopY - 1).size());
        const long long StopX = std::clamp<long long>(Stop.X, 1, StopLength + 1);
        const long long StartX =
            std::clamp<long long>(Start.X, 1, static_cast<long long>(Lines.Get(Start.Y - 1).size()) + 1);
        Exportable = !(Start.Y == StopY && StartX >= StopX);
    }

    const std::string Before(Exporter.GetBufferView());
    try
    {
        Exporter.ExportRange(&Lines, Start, Stop);
    }
    catch (const EAbort &)
    {
        Require(!Exportable);
        Require(Exporter.GetBufferView() == Before);
        return 0;
    }
    Require(Exportable);
    const std::string_view Html = Exporter.GetBufferView();
    Require(Html.size() == Exporter.GetBufferSize());
    if (!Exporter.GetExportAsText())
    {
        CheckClipboardLayout(Html, Exporter.GetCreateHTMLFragment());
        CheckNesting(Html.substr(105));
    }
    else
        CheckNesting(Html);
    return 0;
}
