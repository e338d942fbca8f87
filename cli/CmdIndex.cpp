// tesvor-cli index FILE: the entries of the editor window's object index.

#include "CliCommand.h"
#include "ObjectIndex.h"
#include "TLineList.h"

#include <cstdio>

namespace
{

int RunIndex(const TCliArgs &Arguments)
{
    ExpectPositional(Arguments, 1);
    TLineList Lines;
    Lines.LoadFromFile(Arguments[0]);
    for (const TObjectIndexEntry &Entry : CollectObjectIndex(Lines))
    {
        std::printf("%d\t", Entry.LineIndex);
        std::fwrite(Entry.Label.data(), 1, Entry.Label.size(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

const TCliRegistrar Registrar{{"index", "index FILE",
                               "object index: LINEINDEX<TAB>LABEL per entry (0-based line index, label as stored)",
                               RunIndex}};

} // namespace
