/*
 * Switches are removed before the positional count is checked, and they only add to the options
 * the caller passed in.
 */
#include "cli/CliSearchOptions.h"

TSearchOptions TakeSearchArguments(TCliArgs &Args, TSearchOptions Options, std::size_t Positional)
{
    if (TakeFlag(Args, "--match-case"))
        Options.Include(ssoMatchCase);
    if (TakeFlag(Args, "--whole-word"))
        Options.Include(ssoWholeWord);
    ExpectPositional(Args, Positional);
    return Options;
}
