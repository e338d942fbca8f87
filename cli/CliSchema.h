#pragma once
// The schema of the check and defs commands: FILE when given (--schema), else Schema.dat
// beside the executable.

#include "cli/CliCommand.h"
#include "check/TSchema.h"

#include <string>

// Loads the schema from Path (the value of --schema), or from beside the executable when
// Path is "". A schema that cannot be loaded is reported as "tesvor-cli COMMAND: MESSAGE"
// on standard error; the result is then false and the command exits with status 2.
bool LoadCliSchema(const char *Command, std::string Path, TSchema &Schema);

// Takes --schema FILE from Arguments, leaving the PATHs (at least one, else a usage
// error), and loads the schema as LoadCliSchema does.
bool TakeCliSchemaAndPaths(const char *Command, TCliArgs &Arguments, TSchema &Schema);
