#pragma once
// The highlighter of the tool's commands: configured as an editor window configures its
// own, with the keywords an editor window would have.

class TGeneralHighlighter;

#include <string>

// Applies the editor window's settings, then the keywords: KeywordFile when
// HasKeywordFile, else Highlight.dat beside the executable when that file exists, else the
// built-in END, OBJECT, UPGRADE.
void ConfigureToolHighlighter(TGeneralHighlighter &Highlighter, bool HasKeywordFile, const std::string &KeywordFile);
