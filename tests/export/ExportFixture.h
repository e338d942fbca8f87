#pragma once
// An exporter and a highlighter set up as an editor window sets them up, and helpers
// to run exports over literal lines.

#include "editorsettings/EditorWindowExport.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "platform/Strings.h"
#include "highlight/TGeneralHighlighter.h"
#include "export/THTMLExporter.h"

#include <string>
#include <string_view>
#include <vector>

TStringList MakeLines(const std::vector<std::string> &Lines);

// The body of a clipboard-layout export: what lies between "<pre><code>" and
// "</code></pre>" of the fragment.
std::string BodyOf(std::string_view Html);

struct TEditorExport
{
    TGeneralHighlighter Highlighter;
    THTMLExporter Exporter;

    TEditorExport();
    // The whole buffer after ExportAll / ExportRange over Lines.
    std::string All(const std::vector<std::string> &Lines);
    std::string Range(const std::vector<std::string> &Lines, TPoint Start, TPoint Stop);
    std::string Buffer() const { return std::string(Exporter.GetBufferView()); }
};
