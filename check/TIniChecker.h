#pragma once
// Checks the block structure of one INI file against the block table, line by line as
// the game reads it: a first word that is a top-level keyword opens a block, keys the
// table names open nested blocks, and End (any case) closes the innermost open block.
// Comments run from ';' or "//" to the end of the line; indentation means nothing.
//
// Errors: End with no open block; a block still open at the end of the file (at its
// opening line); a top-level first word that is no block keyword; a top-level keyword
// (not followed by '=') while a block is open, i.e. a missing End above; a block
// keyword without the name it needs; a key that opens a block in an enclosing block met
// inside a nested one (that nested block lacks its End), unless the table makes it a
// field there. After an error the checker resynchronises at the
// next End or top-level keyword, so one fault gives one error, not a cascade.

#include "TBlockTable.h"
#include "TFileReport.h"

#include <string_view>
#include <vector>

class TStrings;

class TIniChecker
{
  public:
    explicit TIniChecker(const TBlockTable &Table);

    // Fill Report's errors and definitions (its path and read flag stay as they are).
    // The same lines give the same report whether they come from a line list or are
    // split from a file's bytes (see TLineSplitter).
    void Check(const TStrings &Lines, TFileReport &Report) const;
    // A text with more lines or a longer line than the editor loads raises ETextLimit.
    void Check(std::string_view Text, TFileReport &Report) const;

  private:
    // NextLine(std::string_view &Line) gives the lines in order and false after the last.
    template <class TNextLine> void CheckLines(TNextLine &&NextLine, TFileReport &Report) const;

    const TBlockTable &FTable;
    // Per type: some block opens a nested block with it. Inside a skipped region any
    // such key opens one, so that its End does not end the region early.
    std::vector<bool> FNestedKey;
};
