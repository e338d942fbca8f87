/*
 * Runs the real exporter over literal lines with the editor window's settings applied. The
 * constructor configures the highlighter first and then hands it to the exporter; All and Range
 * build a temporary list, export it and return a copy of the buffer.
 */
#include "ExportFixture.h"

#include "HtmlChecks.h"

TStringList MakeLines(const std::vector<std::string> &Lines)
{
    TStringList List;
    for (const std::string &Line : Lines)
        List.Add(Line);
    return List;
}

std::string BodyOf(std::string_view Html)
{
    std::string_view Fragment = HtmlChecks::Fragment(Html);
    const std::string_view Open = "<pre><code>", Close = "</code></pre>";
    // The size test must come before the last one: on a shorter fragment the subtraction would
    // wrap around and substr would throw.
    if (Fragment.substr(0, Open.size()) != Open || Fragment.size() < Open.size() + Close.size() ||
        Fragment.substr(Fragment.size() - Close.size()) != Close)
        return "<no fragment>";
    return std::string(Fragment.substr(Open.size(), Fragment.size() - Open.size() - Close.size()));
}

TEditorExport::TEditorExport()
{
    ApplyEditorWindowSettings(Highlighter);
    ApplyEditorWindowExportSettings(Exporter, &Highlighter);
}

std::string TEditorExport::All(const std::vector<std::string> &Lines)
{
    TStringList List = MakeLines(Lines);
    Exporter.ExportAll(&List);
    return Buffer();
}

std::string TEditorExport::Range(const std::vector<std::string> &Lines, TPoint Start, TPoint Stop)
{
    TStringList List = MakeLines(Lines);
    Exporter.ExportRange(&List, Start, Stop);
    return Buffer();
}
