#pragma once
// Reads one INI file as the game reads it (see TGameLineReader) and checks it against
// the schema: block structure, block keywords, fields, values, module classes and tags.
// It collects the file's definitions and the references its fields make, which are
// resolved later against every file (TDefinitionIndex); nothing here depends on another
// file, so files are checked in any order, on any thread, and one file can be checked
// again alone (an editor's open document).
//
// One fault gives one diagnostic: after an unknown block keyword or module class the
// body up to its End is skipped; a block that lacks its End is reported once, where the
// next block begins or at its opening line when the file ends.

#include "check/TFileFacts.h"
#include "check/TSchema.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The facts of whole top-level blocks of a file: from a line where no block is open to
// the next line where none is open either and a block (or a stray word) begins, or to
// the end of the file. Nothing before such a line changes what is found after it, so a
// piece can be checked again alone after an edit. Lines and columns are the file's.
struct TFactPiece
{
    std::size_t Start = 0; // the file's bytes [Start, End)
    std::size_t End = 0;
    int FirstLine = 1; // the editor's line at Start
    TFileFacts Facts;  // MapOverride as given; the file's directives are those of all its pieces
};

class TSchemaChecker
{
  public:
    explicit TSchemaChecker(const TSchema &Schema);

    // Fills Facts (cleared first) from the file's bytes.
    void Check(std::string_view Text, bool MapOverride, TFileFacts &Facts) const;

    // Reads Text from byte Start, the beginning of a game line where no block is open on
    // the editor's line FirstLine, and appends the pieces found to Pieces. At each cut at
    // or past byte Until, Stop(Offset, Line) may end the reading (the last piece then ends
    // there); else it runs to the end of the text, which finishes the file.
    void CheckPieces(std::string_view Text, std::size_t Start, int FirstLine, bool MapOverride, std::size_t Until,
                     const std::function<bool(std::size_t Offset, int Line)> &Stop,
                     std::vector<TFactPiece> &Pieces) const;

    const TSchema &Schema() const { return FSchema; }

  private:
    class TRun;
    friend class TRun;

    const TSchema &FSchema;
    std::vector<std::string_view> FTopLevelKeywords;           // for "did you mean"
    std::vector<std::vector<std::string_view>> FModuleClasses; // per module key bit position
    std::vector<std::vector<std::string_view>> FFieldNames;    // per owner
    // Keys that open nested blocks in some module class: inside the skipped body of an
    // unknown module only these open blocks, so that its End is found.
    std::vector<std::string> FModuleNestedKeys; // sorted
};
