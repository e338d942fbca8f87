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

#include "TFileFacts.h"
#include "TSchema.h"

#include <string_view>
#include <vector>

class TSchemaChecker
{
  public:
    explicit TSchemaChecker(const TSchema &Schema);

    // Fills Facts (cleared first) from the file's bytes.
    void Check(std::string_view Text, bool MapOverride, TFileFacts &Facts) const;

    const TSchema &Schema() const { return FSchema; }

  private:
    class TRun;
    friend class TRun;

    const TSchema &FSchema;
    std::vector<std::string_view> FTopLevelKeywords;           // for "did you mean"
    std::vector<std::vector<std::string_view>> FModuleClasses; // per module key bit position
    std::vector<std::vector<std::string_view>> FFieldNames;    // per owner
};
