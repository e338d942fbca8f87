#pragma once
// The blocks of one document as a tree: top-level definitions and, inside them, the
// nested blocks (modules, condition states, weapon sets...), each from its opening line
// to its End. Built from the schema as the game reads the lines: a top-level keyword
// opens a block, a key that opens a nested block in the current one's table (or, for a
// module key, the table of the module class it names) opens it, End (any case) closes
// the innermost block. Also answers where a position stands: the chain of blocks around
// it, for completion and hover.

#include "lsp/TLspTextDocument.h"
#include "check/TSchema.h"

#include <string>
#include <string_view>
#include <vector>

struct TLspBlock
{
    std::string Keyword;   // first word of the opening line, as written
    std::string Name;      // top level: the definition's name; nested: the value (e.g. "SlowDeathBehavior Tag")
    int Owner = -1;        // the schema's field table of its body; -1 when unknown (a module class it does not know)
    int Line = 0;          // opening line
    int KeywordColumn = 0; // of Keyword
    int NameColumn = 0;    // of Name (its first word)
    int EndLine = 0;       // line of its End, or the last line of the document when it has none
    int Parent = -1;       // index of the enclosing block, -1 at the top level
    std::vector<int> Children;
};

// The words of one line as the game reads them: bytes below 33 and '=' separate words,
// ';' starts a comment (nothing else does).
struct TLspLineWords
{
    std::string_view First; // empty for a blank or comment line
    int FirstColumn = 0;
    bool HasEquals = false; // '=' follows the first word
    std::string_view Value; // from the second word to the end of the last one before a comment
    int ValueColumn = 0;
};
TLspLineWords SplitLspLine(std::string_view Line);
// The first word of Value.
std::string_view FirstWordOf(std::string_view Value);

class TLspBlockOutline
{
  public:
    void Build(const TSchema &Schema, const TLspTextDocument &Document);

    const std::vector<TLspBlock> &Blocks() const { return FBlocks; } // in order of their opening lines
    // Indexes of the blocks that enclose Line (outermost first); a block's opening line
    // is inside it, its End line too.
    std::vector<int> Enclosing(int Line) const;

  private:
    std::vector<TLspBlock> FBlocks;
};
