/*
 * Keeps the command list, picks options out of an argument vector, and turns output failures into
 * exceptions. Registrars fill the list during static initialization, and it stays sorted by name.
 * Option takers erase what they recognize, so the positional check must run last: whatever still
 * looks like an option is then unknown.
 */
#include "cli/CliCommand.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace
{
std::vector<TCliCommand> &Registry()
{
    // A local static is built on first use, so registrars in other source files may run in any
    // order.
    static std::vector<TCliCommand> Commands;
    return Commands;
}
} // namespace

TCliRegistrar::TCliRegistrar(const TCliCommand &Command)
{
    auto &Commands = Registry();
    const auto Place =
        std::lower_bound(Commands.begin(), Commands.end(), Command, [](const TCliCommand &A, const TCliCommand &B) {
            // Converted to strings because comparing the pointers would order addresses, not
            // names.
            return std::string(A.Name) < std::string(B.Name);
        });
    Commands.insert(Place, Command);
}

const std::vector<TCliCommand> &TCliRegistrar::Commands()
{
    return Registry();
}

bool TakeFlag(TCliArgs &Args, const std::string &Name)
{
    const auto Found = std::find(Args.begin(), Args.end(), Name);
    if (Found == Args.end())
        return false;
    Args.erase(Found);
    return true;
}

bool TakeOption(TCliArgs &Args, const std::string &Name, std::string &Value)
{
    // Only the first occurrence is taken, and Value keeps the caller's default when there is none.
    // A repeat stays in Args for another call or for ExpectPositional to reject.
    const auto Found = std::find(Args.begin(), Args.end(), Name);
    if (Found == Args.end())
        return false;
    if (Found + 1 == Args.end())
        throw TUsageError(Name + " needs a value");
    Value = *(Found + 1);
    Args.erase(Found, Found + 2);
    return true;
}

void ExpectPositional(const TCliArgs &Args, std::size_t Count)
{
    // A bare "--" is two characters long and passes as a positional argument.
    for (const std::string &Arg : Args)
        if (Arg.size() > 2 && Arg.compare(0, 2, "--") == 0)
            throw TUsageError("unknown option " + Arg);
    if (Args.size() != Count)
        throw TUsageError("wrong number of arguments");
}

namespace
{
[[noreturn]] void FailOut(int ErrorNumber)
{
    EWriteError Error;
    Error.SetContext("standard output", SystemErrorText(ErrorNumber != 0 ? ErrorNumber : EIO));
    throw Error;
}
} // namespace

void WriteOut(std::string_view Bytes)
{
    // Cleared so that an old errno is not reported; if the failure sets none, FailOut falls back
    // to EIO.
    errno = 0;
    if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size())
        FailOut(errno);
}

void FinishOut()
{
    errno = 0;
    const bool Flushed = std::fflush(stdout) == 0;
    const int FlushError = errno;
    // The stream's error flag outlasts the failed write, so an earlier loss is caught even when
    // this flush succeeds.
    if (!Flushed || std::ferror(stdout))
        FailOut(FlushError);
}

std::string CliErrorText(const std::exception &Error)
{
    std::string Text = Error.what();
    if (const auto *Stream = dynamic_cast<const EStreamError *>(&Error))
    {
        if (!Stream->Path().empty() && Text.find(Stream->Path()) == std::string::npos)
            Text += ": " + Stream->Path();
        if (!Stream->Reason().empty())
            Text += ": " + Stream->Reason();
    }
    return Text;
}
