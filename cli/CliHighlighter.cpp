#include "CliHighlighter.h"

#include "EditorWindowHighlighting.h"
#include "KeywordFile.h"
#include "TGeneralHighlighter.h"

void ConfigureToolHighlighter(TGeneralHighlighter &Highlighter, bool HasKeywordFile, const std::string &KeywordFile)
{
    ApplyEditorWindowSettings(Highlighter);
    if (HasKeywordFile)
        LoadKeywordList(Highlighter.GetKeyWords(), KeywordFile);
    else
        LoadKeywordFileIfPresent(Highlighter, KeywordFileBesideExecutable());
}
