#pragma once
// How an editor window configures its highlighter for the game's INI files: ';' and
// "//" comments in navy italics, navy numbers and double-quoted strings, bold keywords
// END, OBJECT and UPGRADE.

#include <string>

class TGeneralHighlighter;

// Applies the editor window's settings to a freshly constructed highlighter, in the
// order the window stores them.
void ApplyEditorWindowSettings(TGeneralHighlighter &Highlighter);

// The file-dialog filter the editor window's highlighter carries.
extern const char *const EditorWindowDefaultFilter;
