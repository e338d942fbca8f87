// tesvor-cli find FILE PATTERN [--match-case] [--whole-word]: every match of PATTERN
// in FILE as "LINE<TAB>COLUMN" (both 1-based), line by line, left to right, as the
// search engine finds them.

#include "cli/CliCommand.h"
#include "cli/CliSearchOptions.h"
#include "textbuffer/TLineList.h"
#include "search/TTextSearch.h"

#include <cstdio>
#include <string>

namespace
{

int RunFind(const TCliArgs &Arguments)
{
    TCliArgs Args = Arguments;
    const TSearchOptions Options = TakeSearchArguments(Args, {}, 2);

    TTextSearch Engine;
    Engine.SetOptions(Options);
    Engine.SetPattern(Args[1]);
    Engine.InitShiftTable(); // an empty pattern fails here, also for an empty file

    TLineList Lines;
    Lines.LoadFromFile(Args[0]);
    std::string Out;
    char Row[32];
    const int Count = Lines.GetCount();
    for (int Index = 0; Index < Count; ++Index)
    {
        const int Matches = Engine.FindAll(Lines.Get(Index));
        for (int I = 0; I < Matches; ++I)
        {
            const int Length = std::snprintf(Row, sizeof Row, "%d\t%d\n", Index + 1, Engine.GetResult(I));
            Out.append(Row, static_cast<std::size_t>(Length));
        }
        if (Out.size() >= 1 << 16)
        {
            WriteOut(Out);
            Out.clear();
        }
    }
    WriteOut(Out);
    return 0;
}

const TCliRegistrar Registrar{{"find", "find FILE PATTERN [--match-case] [--whole-word]",
                               "print LINE<TAB>COLUMN of every match of PATTERN in FILE", RunFind}};

} // namespace
