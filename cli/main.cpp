// tesvor-cli: the editor's core from a shell.

#include "cli/CliCommand.h"
#include "platform/Exceptions.h"
#include "platform/PrintableText.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace
{

std::string UsageText()
{
    std::string Text = "usage: tesvor-cli COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const TCliCommand &Command : TCliRegistrar::Commands())
        Text += Format("  %-50s %s\n", Command.Synopsis, Command.Description);
    Text += "\n  --help                                             this text\n";
    Text += "  --version                                          the version of tesvor-cli\n";
    return Text;
}

// Every message on standard error holds names and arguments from outside: their control
// bytes are printed escaped, so that a message stays one line.
void PrintError(const std::string &Message)
{
    std::fprintf(stderr, "%s\n", PrintableText(Message).c_str());
}

// Writes Text to standard output as the command's whole output; a failed write is
// reported as any failed output of a command is.
int PrintHelp(const std::string &Text)
{
    try
    {
        WriteOut(Text);
        FinishOut();
        return 0;
    }
    catch (const std::exception &Error)
    {
        PrintError(CliErrorText(Error));
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
    {
        std::fputs(UsageText().c_str(), stderr);
        return 2;
    }
    const std::string Name = argv[1];
    if (Name == "--help" || Name == "-h" || Name == "help")
        return PrintHelp(UsageText());
    if (Name == "--version")
        return PrintHelp(std::string("tesvor-cli ") + TESVOR_VERSION + "\n");
    const TCliCommand *Command = nullptr;
    for (const TCliCommand &Candidate : TCliRegistrar::Commands())
        if (Name == Candidate.Name)
            Command = &Candidate;
    if (Command == nullptr)
    {
        PrintError("tesvor-cli: unknown command '" + Name + "'");
        std::fputs(UsageText().c_str(), stderr);
        return 2;
    }
    TCliArgs Args(argv + 2, argv + argc);
    for (const std::string &Arg : Args)
        if (Arg == "--help")
            return PrintHelp(std::string("usage: tesvor-cli ") + Command->Synopsis + "\n" + Command->Description +
                             "\n");
    try
    {
        const int Status = Command->Run(Args);
        FinishOut();
        return Status;
    }
    catch (const TUsageError &Error)
    {
        PrintError(std::string("tesvor-cli ") + Command->Name + ": " + Error.what());
        std::fprintf(stderr, "usage: tesvor-cli %s\n", Command->Synopsis);
        return 2;
    }
    catch (const EAbort &)
    {
        return 0;
    }
    catch (const std::exception &Error)
    {
        std::fflush(stdout);
        PrintError(CliErrorText(Error));
        return 1;
    }
}
