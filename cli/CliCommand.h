#pragma once
// Commands of tesvor-cli. Each command lives in its own source file and registers
// itself with a static TCliRegistrar:
//
//   static const TCliRegistrar Registrar{{"lines", "lines FILE", "...", RunLines}};
//
// Run gets the arguments after the command name. It returns the exit status, throws
// TUsageError for wrong usage (status 2, usage on standard error) and lets any other
// exception through (status 1, its message on standard error; EAbort exits 0).

#include <stdexcept>
#include <string>
#include <vector>

using TCliArgs = std::vector<std::string>;

struct TCliCommand
{
    const char *Name;
    const char *Synopsis;    // e.g. "lines FILE"
    const char *Description; // one line
    int (*Run)(const TCliArgs &Args);
};

class TUsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TCliRegistrar
{
public:
    explicit TCliRegistrar(const TCliCommand &Command);
    static const std::vector<TCliCommand> &Commands();
};

// Option parsing for commands: removes "--name" from Args and says whether it was there.
bool TakeFlag(TCliArgs &Args, const std::string &Name);
// Removes "--name VALUE" from Args; returns true and the value when present.
bool TakeOption(TCliArgs &Args, const std::string &Name, std::string &Value);
// Throws TUsageError unless Args holds exactly Count entries and none starts with "--".
void ExpectPositional(const TCliArgs &Args, std::size_t Count);
