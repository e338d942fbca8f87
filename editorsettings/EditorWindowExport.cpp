#include "editorsettings/EditorWindowExport.h"

#include "export/THTMLExporter.h"

const char *const EditorWindowExportFilter = "HTML Documents (*.htm,*.html)|*.htm;*.html";

void ApplyEditorWindowExportSettings(THTMLExporter &Exporter, TCustomHighlighter *Highlighter)
{
    Exporter.SetColor(clWindow);
    // CreateHTMLFragment keeps its default (off), which the form does not store.
    Exporter.SetDefaultFilter(EditorWindowExportFilter);
    TFont Font;
    Font.Name = "Courier New";
    Font.Height = -13; // 10 points at 96 dots per inch
    Font.Size = 10;
    Font.Color = clBlack;
    Font.Style = TFontStyles();
    Exporter.SetFont(Font);
    Exporter.SetHighlighter(Highlighter);
    Exporter.SetHTMLFontSize(THTMLFontSize::fs03);
    Exporter.SetTitle("Untitled");
    Exporter.SetUseBackground(false);
}
