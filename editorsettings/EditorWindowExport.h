#pragma once
// How an editor window configures its HTML exporter: clipboard layout, window colour
// as the background, "Courier New" 10 points in black, font size 3, the window's
// highlighter, title "Untitled", no token backgrounds. The export commands (and
// tesvor-cli export) write files with exactly these settings.

class THTMLExporter;
class TCustomHighlighter;

// Applies the window's stored settings to a freshly constructed exporter, in the order
// the window stores them.
void ApplyEditorWindowExportSettings(THTMLExporter &Exporter, TCustomHighlighter *Highlighter);

// The file-dialog filter the editor window's exporter carries.
extern const char *const EditorWindowExportFilter;
