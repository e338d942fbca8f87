#pragma once
// The keyword file, Highlight.dat: 8-bit text, one keyword per line. It replaces the
// built-in keywords of an editor window's highlighter.

#include <string>
#include <string_view>
#include <vector>

class TStrings;
class TGeneralHighlighter;

// The name of the keyword file in the executable's folder.
extern const char *const KeywordFileName;

// Replaces the entries of List with the lines of the file. Lines end at CR LF, CR or
// LF; a NUL ends the content; a break at the very end adds no empty line; lines are
// added unchanged (blanks, case and all). The file is opened before the list is
// cleared, so a file that cannot be opened raises EFOpenError ("Cannot open file %s")
// and leaves the list as it was.
void LoadKeywordList(TStrings &List, const std::string &FileName);

// The lines of keyword-file content, as LoadKeywordList adds them (views into Content).
std::vector<std::string_view> SplitKeywordContent(std::string_view Content);

// The path of the keyword file beside the running executable ("" when the executable's
// path cannot be found).
std::string KeywordFileBesideExecutable();

// True when Path names something that is not a folder (a folder of that name does not
// count as a keyword file).
bool KeywordFileExists(const std::string &Path);

// Loads Path into the highlighter's keyword list when such a file exists; returns
// whether it did. Raises EFOpenError when the file exists but cannot be opened. Sends
// no change notification.
bool LoadKeywordFileIfPresent(TGeneralHighlighter &Highlighter, const std::string &Path);
