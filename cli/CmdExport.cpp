// tesvor-cli export IN OUT [--from COL,LINE --to COL,LINE] [--keywords KWFILE]: writes
// IN as HTML to OUT exactly as the editor window's export commands do (clipboard
// layout, the window's exporter and highlighter settings). With --from and --to it
// exports that range (columns and lines 1-based, the end column exclusive), else the
// whole document. A range with nothing to export writes no file and exits 0.
// Keywords: KWFILE when given, else Highlight.dat beside the executable when present,
// else the built-in END, OBJECT, UPGRADE.

#include "cli/CliCommand.h"
#include "cli/CliHighlighter.h"
#include "editorsettings/EditorWindowExport.h"
#include "highlight/TGeneralHighlighter.h"
#include "export/THTMLExporter.h"
#include "textbuffer/TTextLineReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{

int ParseNumber(const std::string &Text, const std::string &Option)
{
    if (Text.empty() || Text.front() == '+' || Text.front() == ' ')
        throw TUsageError(Option + " needs COL,LINE");
    char *End = nullptr;
    errno = 0;
    const long Value = std::strtol(Text.c_str(), &End, 10);
    if (*End != '\0' || errno == ERANGE || Value < INT_MIN || Value > INT_MAX)
        throw TUsageError(Option + " needs COL,LINE");
    return static_cast<int>(Value);
}

TPoint ParsePosition(const std::string &Text, const std::string &Option)
{
    const std::size_t Comma = Text.find(',');
    if (Comma == std::string::npos)
        throw TUsageError(Option + " needs COL,LINE");
    return Point(ParseNumber(Text.substr(0, Comma), Option), ParseNumber(Text.substr(Comma + 1), Option));
}

int RunExport(const TCliArgs &Arguments)
{
    TCliArgs Args = Arguments;
    std::string From, To, KeywordFile;
    const bool HasFrom = TakeOption(Args, "--from", From);
    const bool HasTo = TakeOption(Args, "--to", To);
    const bool HasKeywords = TakeOption(Args, "--keywords", KeywordFile);
    if (HasFrom != HasTo)
        throw TUsageError("--from and --to go together");
    ExpectPositional(Args, 2);
    TPoint Start, Stop;
    if (HasFrom)
    {
        Start = ParsePosition(From, "--from");
        Stop = ParsePosition(To, "--to");
    }

    TGeneralHighlighter Highlighter;
    ConfigureToolHighlighter(Highlighter, HasKeywords, KeywordFile);

    THTMLExporter Exporter;
    ApplyEditorWindowExportSettings(Exporter, &Highlighter);

    // One pass through small buffers: the same bytes as loading a line list, exporting
    // it and saving the buffer, without the document or the output in memory.
    TTextLineReader Reader(Args[0]);
    if (!HasFrom)
    {
        Start = Point(1, 1);
        Stop = Point(INT_MAX, INT_MAX);
    }
    Exporter.ExportToFile(Reader, Start, Stop, Args[1]); // EAbort: main exits 0, no file
    return 0;
}

const TCliRegistrar Registrar{{"export", "export IN OUT [--from COL,LINE --to COL,LINE] [--keywords KWFILE]",
                               "write IN as HTML to OUT as the editor's export commands do", RunExport}};

} // namespace
