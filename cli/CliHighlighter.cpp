/*
 * Applies the window settings first, then the keywords; HasKeywordFile alone decides the source,
 * so an empty KeywordFile still counts as given.
 */
#include "cli/CliHighlighter.h"

#include "editorsettings/EditorWindowHighlighting.h"
#include "highlight/KeywordFile.h"
#include "highlight/TGeneralHighlighter.h"

void ConfigureToolHighlighter(TGeneralHighlighter &Highlighter, bool HasKeywordFile, const std::string &KeywordFile)
{
    ApplyEditorWindowSettings(Highlighter);
    if (HasKeywordFile)
        LoadKeywordList(Highlighter.GetKeyWords(), KeywordFile);
    else
        LoadKeywordFileIfPresent(Highlighter, KeywordFileBesideExecutable());
}
