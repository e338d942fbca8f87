#pragma once
// The arguments the find and replace commands share: the switches --match-case and
// --whole-word, then a fixed number of positional arguments.

#include "cli/CliCommand.h"
#include "search/TSearchOptions.h"

// Removes the switches from Args and adds them to Options; throws TUsageError unless
// Positional arguments remain and no unknown option.
TSearchOptions TakeSearchArguments(TCliArgs &Args, TSearchOptions Options, std::size_t Positional);
