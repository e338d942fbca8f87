#pragma once
// Helpers of the checker tests: tables and files from text, and reports as text.

#include "TBlockTable.h"
#include "TFileReport.h"

#include <string>
#include <vector>

namespace CheckTest
{

// A table from rule lines given as one text.
TBlockTable TableFromText(const std::string &Rules);
// The shipped table (data/Blocks.dat of the source tree).
const TBlockTable &ShippedTable();
// The report of checking Text, read by the line list as a file would be.
TFileReport CheckText(const TBlockTable &Table, const std::string &Text);
// The errors of a report as "LINE:COLUMN: TEXT" lines.
std::vector<std::string> ErrorLines(const TFileReport &Report);

} // namespace CheckTest
