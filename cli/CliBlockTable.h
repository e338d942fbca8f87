#pragma once
// The block table of the check and defs commands: FILE when given (--blocks), else
// Blocks.dat beside the executable. A missing or malformed table raises EBlockTable
// with a message that says where it was looked for.

#include "TBlockTable.h"

#include <string>

#include "CliCommand.h"

void LoadCliBlockTable(TBlockTable &Table, const std::string &GivenPath);

// The part the check and defs commands share: takes --blocks from Paths, requires at least
// one PATH and no unknown option (TUsageError), and loads the table. A table that cannot
// be loaded is reported as "tesvor-cli COMMAND: MESSAGE" on standard error; the result is
// then false and the command exits with status 2.
bool PrepareTreeCommand(const char *Command, TCliArgs &Paths, TBlockTable &Table);
