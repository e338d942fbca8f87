#pragma once
// The block table of the check and defs commands: FILE when given (--blocks), else
// Blocks.dat beside the executable. A missing or malformed table raises EBlockTable
// with a message that says where it was looked for.

#include "TBlockTable.h"

#include <string>

void LoadCliBlockTable(TBlockTable &Table, const std::string &GivenPath);
