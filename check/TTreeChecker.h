#pragma once
// Checks many INI files on all cores. Files are independent: each worker reads one file
// into a line list, checks it, keeps only the report (errors and definitions) and drops
// the text, so the text in memory is bounded by the files in flight, one per worker.
// Definitions of the same type and name (without case) across the files are then linked
// for the duplicate warnings.

#include "IniFileList.h"
#include "TBlockTable.h"
#include "TFileReport.h"

#include <string>
#include <vector>

struct TDuplicateLink
{
    int Definition; // index in the file's definitions
    int OtherFile;  // index of the file holding the other definition
    int OtherLine;  // its line
    bool Overrides; // true: this one overrides the other; false: the other one comes later
};

struct TTreeReport
{
    std::vector<TFileReport> Files;                      // in the order of the files given
    std::vector<std::vector<TDuplicateLink>> Duplicates; // per file, in line order
    int ErrorCount() const;
    int WarningCount() const;
};

class TTreeChecker
{
  public:
    explicit TTreeChecker(const TBlockTable &Table) : FTable(Table) {}

    // Threads 0 means one per core. Without Duplicates the redefinitions are not linked
    // (defs has no use for them).
    TTreeReport Run(const std::vector<TIniFile> &Files, unsigned Threads = 0, bool Duplicates = true) const;

    // The messages of one file as "FILE:LINE:COLUMN: error: TEXT" lines, errors and
    // duplicate warnings merged in line order, appended to Out.
    void FormatMessages(const TTreeReport &Report, std::size_t File, std::string &Out) const;

  private:
    void LinkDuplicates(TTreeReport &Report) const;

    const TBlockTable &FTable;
};
