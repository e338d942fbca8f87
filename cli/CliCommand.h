#pragma once
// Commands of tesvor-cli. Each command lives in its own source file and registers
// itself with a static TCliRegistrar:
//
//   static const TCliRegistrar Registrar{{"lines", "lines FILE", "...", RunLines}};
//
// Run gets the arguments after the command name. It returns the exit status, throws
// TUsageError for wrong usage (status 2, usage on standard error) and lets any other
// exception through (status 1, its message on standard error; EAbort exits 0).

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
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

// Standard output, checked: bytes the system does not take (a full disk, a closed
// output) raise EWriteError with "standard output" and the system's reason, so the tool
// exits 1 instead of 0 with the output lost.
void WriteOut(std::string_view Bytes);
// Flushes standard output and raises EWriteError when any write to it failed; main
// calls it after every command, so output written without WriteOut is checked too.
void FinishOut();

// The text of an error for standard error: the message, followed for file and stream
// errors by the path (when the message does not name it) and the system's reason, as
// in "Stream write error: /x/y.ini: No space left on device".
std::string CliErrorText(const std::exception &Error);
