#pragma once
// The game's file set of the check command: `--base PATH` (repeatable, in the game's load
// order: the game first, then each mod) names the files the checked PATHs are read over,
// and `--game-files FILE` replaces the table of the files the game reads (GameFiles.dat
// beside the executable).

#include "cli/CliCommand.h"
#include "check/TGameFileSet.h"

#include <string>
#include <vector>

struct TCliGameFileOptions
{
    std::vector<std::string> Bases; // in the order given
    std::string TablePath;          // "" for GameFiles.dat beside the executable
};

// Takes every --base PATH and --game-files FILE out of Arguments (TUsageError when a
// value is missing). Call it before the command's check for unknown options.
TCliGameFileOptions TakeGameFileOptions(TCliArgs &Arguments);

// Loads the table (raises EGameFileTable with a message that says where it was looked
// for) into Table.
void LoadCliGameFileTable(TGameFileTable &Table, const std::string &GivenPath);

// Loads the table and builds Set (which keeps a reference to Table) from the bases and
// the PATHs. A table or base that cannot be used is reported as "tesvor-cli COMMAND:
// MESSAGE" on standard error; the result is then false and the command exits with
// status 2.
bool BuildCliGameFileSet(const char *Command, const TCliGameFileOptions &Options, const TCliArgs &Paths,
                         TGameFileTable &Table, TGameFileSet &Set);
