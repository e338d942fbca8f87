// tesvor-cli resave IN OUT: reads IN into a line list and saves it to OUT, as the
// editor's Open then Save would (same convention, final break added, safe replace).

#include "cli/CliCommand.h"
#include "textbuffer/TLineList.h"

namespace
{

int RunResave(const TCliArgs &Args)
{
    ExpectPositional(Args, 2);
    TLineList Lines;
    Lines.LoadFromFile(Args[0]);
    Lines.SaveToFile(Args[1]);
    return 0;
}

const TCliRegistrar Registrar{
    {"resave", "resave IN OUT", "read IN as the editor does and save it to OUT with its own line breaks", RunResave}};

} // namespace
