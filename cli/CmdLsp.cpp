// tesvor-cli lsp [--schema FILE]: a language server for the game's INI files, spoken over
// standard input and output (the Language Server Protocol). Editors start it and talk
// to it; notes go to standard error. --stdio, which some clients add, changes nothing.

#include "cli/CliCommand.h"
#include "lsp/TLspStdioLoop.h"

#include <unistd.h>

namespace
{

int RunLsp(const TCliArgs &Arguments)
{
    TCliArgs Args = Arguments;
    TLspServerOptions Options;
    TakeOption(Args, "--schema", Options.SchemaPath);
    TakeFlag(Args, "--stdio");
    ExpectPositional(Args, 0);
    return TLspStdioLoop::Run(STDIN_FILENO, STDOUT_FILENO, Options);
}

const TCliRegistrar Registrar{
    {"lsp", "lsp [--schema FILE]", "language server over standard input and output, for editors", RunLsp}};

} // namespace
