// tesvor-cli replace IN OUT SEARCH REPLACEMENT [--match-case] [--whole-word]: replaces
// every match in the whole of IN, as the editor's replace-all does from the start of
// the document with nothing selected, prints the number of replacements and writes
// the result to OUT with IN's line-break convention.

#include "cli/CliCommand.h"
#include "cli/CliSearchOptions.h"
#include "editcontrol/TCustomEditControl.h"
#include "search/TTextSearch.h"

#include <cstdio>
#include <string>

namespace
{

int RunReplace(const TCliArgs &Arguments)
{
    TCliArgs Args = Arguments;
    const TSearchOptions Options = TakeSearchArguments(Args, {ssoReplace, ssoReplaceAll, ssoEntireScope}, 4);

    TCustomEditControl Control;
    TTextSearch Engine;
    Control.SetSearchEngine(&Engine);
    Control.Lines().LoadFromFile(Args[0]); // the caret goes to (1, 1), nothing selected
    const int Count = Control.SearchReplace(Args[2], Args[3], Options);
    Control.Lines().SaveToFile(Args[1]);
    WriteOut(std::to_string(Count) + "\n");
    return 0;
}

const TCliRegistrar Registrar{{"replace", "replace IN OUT SEARCH REPLACEMENT [--match-case] [--whole-word]",
                               "replace every match of SEARCH in IN, write OUT, print the count", RunReplace}};

} // namespace
