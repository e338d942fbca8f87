/*
 * Puts a highlighter into the editor window's fixed state through its setters, changing the
 * keyword list and the attributes in place through the references and pointers it hands out.
 */
#include "editorsettings/EditorWindowHighlighting.h"

#include "highlight/TGeneralHighlighter.h"

const char *const EditorWindowDefaultFilter = "INI (*.ini)|*.ini|All (*.*) |*.*";

namespace
{

// '0'..'9', 'A'..'Z', '^', '_', '`', 'a'..'z', '~' and 127..255: 195 bytes.
std::string EditorWindowIdentifierChars()
{
    std::string Chars;
    // The counter is an int so that it can reach 256 and end the loop; an unsigned char would wrap
    // from 255 to 0.
    for (int B = 0; B < 256; ++B)
        if ((B >= '0' && B <= '9') || (B >= 'A' && B <= 'Z') || B == '^' || B == '_' || B == '`' ||
            (B >= 'a' && B <= 'z') || B == '~' || B >= 127)
            Chars += static_cast<char>(B);
    return Chars;
}

} // namespace

void ApplyEditorWindowSettings(TGeneralHighlighter &Highlighter)
{
    Highlighter.SetDefaultFilter(EditorWindowDefaultFilter);
    Highlighter.GetCommentAttri()->SetForeground(clNavy);
    Highlighter.SetComments({csBasStyle});
    Highlighter.SetDetectPreprocessor(false);
    Highlighter.SetIdentifierChars(EditorWindowIdentifierChars());
    // The stored keywords fill the list through the read access, as a form does.
    TStringList &KeyWords = Highlighter.GetKeyWords();
    {
        TUpdateBracket Bracket(KeyWords);
        // Emptying the list first keeps a repeated call from adding the three words to those
        // already there.
        KeyWords.Clear();
        for (const char *Word : {"END", "OBJECT", "UPGRADE"})
            KeyWords.Add(Word);
    }
    Highlighter.GetNumberAttri()->SetForeground(clNavy);
    Highlighter.GetStringAttri()->SetForeground(clNavy);
    Highlighter.SetStringDelim(sdDoubleQuote);
}
