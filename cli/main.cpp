// tesvor-cli: the editor's core from a shell.

#include "CliCommand.h"
#include "Exceptions.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace
{

void PrintUsage(std::FILE *Out)
{
    std::fprintf(Out, "usage: tesvor-cli COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const TCliCommand &Command : TCliRegistrar::Commands())
        std::fprintf(Out, "  %-50s %s\n", Command.Synopsis, Command.Description);
    std::fprintf(Out, "\n  --help                                             this text\n");
    std::fprintf(Out, "  --version                                          the version of tesvor-cli\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
    {
        PrintUsage(stderr);
        return 2;
    }
    const std::string Name = argv[1];
    if (Name == "--help" || Name == "-h" || Name == "help")
    {
        PrintUsage(stdout);
        return 0;
    }
    if (Name == "--version")
    {
        std::printf("tesvor-cli %s\n", TESVOR_VERSION);
        return 0;
    }
    const TCliCommand *Command = nullptr;
    for (const TCliCommand &Candidate : TCliRegistrar::Commands())
        if (Name == Candidate.Name)
            Command = &Candidate;
    if (Command == nullptr)
    {
        std::fprintf(stderr, "tesvor-cli: unknown command '%s'\n", Name.c_str());
        PrintUsage(stderr);
        return 2;
    }
    TCliArgs Args(argv + 2, argv + argc);
    for (const std::string &Arg : Args)
        if (Arg == "--help")
        {
            std::printf("usage: tesvor-cli %s\n%s\n", Command->Synopsis, Command->Description);
            return 0;
        }
    try
    {
        const int Status = Command->Run(Args);
        FinishOut();
        return Status;
    }
    catch (const TUsageError &Error)
    {
        std::fprintf(stderr, "tesvor-cli %s: %s\nusage: tesvor-cli %s\n", Command->Name, Error.what(),
                     Command->Synopsis);
        return 2;
    }
    catch (const EAbort &)
    {
        return 0;
    }
    catch (const std::exception &Error)
    {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", CliErrorText(Error).c_str());
        return 1;
    }
}
