#pragma once
// The game's block structure as data: which first words open top-level blocks, whether
// those need a name, and which keys open nested blocks inside which blocks. Loaded from
// the block table file (Blocks.dat, format described at its top) so that a block type
// of a newer game version needs no rebuild.
//
// Every keyword is one block type, whether it opens top-level blocks, nested blocks or
// both: a nested key's rule holds wherever it is nested. Keywords match without case
// (ASCII letters; keywords are ASCII).

#include "Exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A table file that cannot be read or holds a malformed rule.
class EBlockTable : public Exception
{
  public:
    using Exception::Exception;
};

enum class TBlockNaming
{
    bnNamed,
    bnUnnamed,
    bnLine
};

struct TBlockType
{
    std::string Keyword;                           // as written in the table
    bool TopLevel = false;                         // opens a block at the top level of a file
    TBlockNaming Naming = TBlockNaming::bnUnnamed; // for top-level blocks
    std::vector<int> Opens;                        // types of the keys that open nested blocks inside this one, sorted
    std::vector<int> Fields; // keys that are plain fields here though an enclosing block opens them, sorted
};

class TBlockTable
{
  public:
    // The file name looked up beside the executable.
    static const char *const FileName;

    // Reads a table file; errors (the file cannot be read, a rule is malformed, no block
    // rule, a block that nests in itself directly or through others) raise EBlockTable
    // with "FILE:LINE: reason", "FILE: reason" or "Cannot open file FILE".
    void LoadFromFile(const std::string &Path);
    // The same from the file's lines; Source names them in error messages.
    void LoadFromLines(const std::vector<std::string_view> &Lines, const std::string &Source);

    // The type of a keyword, or -1. Word is compared without case.
    int Find(std::string_view Word) const;
    const TBlockType &Type(int Index) const { return FTypes[static_cast<std::size_t>(Index)]; }
    int TypeCount() const { return static_cast<int>(FTypes.size()); }
    // True when a line whose first word has type Key opens a nested block inside Parent.
    bool Opens(int Parent, int Key) const;
    // True when a line whose first word has type Key is a field inside Parent even where
    // a block enclosing Parent would open a nested block with it.
    bool IsField(int Parent, int Key) const;
    // The keywords of the top-level blocks, in table order.
    std::vector<std::string> TopLevelKeywords() const;

    // Path of the table beside the running executable ("" when that path is unknown).
    static std::string PathBesideExecutable();

  private:
    int AddType(std::string_view Keyword);
    // Raises EBlockTable when the in rules let a block nest in itself: a file could then
    // open blocks without end. PairLines: the line of each in rule pair.
    void RefuseNestingCycle(const std::unordered_map<std::uint64_t, std::size_t> &PairLines,
                            const std::string &Source) const;
    void BuildLookup();

    std::vector<TBlockType> FTypes;
    std::unordered_map<std::string, int> FIndex; // lower-case keyword -> type, while loading
    // Find runs once per line of every checked file: open addressing on a hash of the
    // lower-case word, no allocation.
    struct TSlot
    {
        std::uint64_t Hash = 0;
        int Type = -1;
    };
    std::vector<TSlot> FSlots; // size a power of two, at most a quarter used
    // Bit L of entry B: some keyword has length L (below 64) and lower-case first byte B.
    // Most first words are fields, and this turns nearly all of them away unhashed.
    std::uint64_t FFirstByteLengths[256] = {};
    std::uint64_t FLastByteLengths[256] = {}; // the same for the last byte
    std::vector<std::string> FLowerKeys;      // per type
};
