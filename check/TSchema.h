#pragma once
// What the game's INI reader knows, as data: top-level blocks, the fields of every block,
// module class and nested block with the kind of value each takes, module classes and
// the keys that take them, nested blocks, enum and flag lists, and how definitions of
// each type are looked up and redefined. Loaded from the schema file (Schema.dat, format
// described at its top), so that a mod's field or module needs no rebuild.
//
// Names are compared with their case, as the game compares them; enum values without.

#include "platform/Exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A schema file that cannot be read or holds a malformed line.
class ESchema : public Exception
{
  public:
    using Exception::Exception;
};

enum class TValueKind : std::uint8_t
{
    vkInt,
    vkReal,
    vkBool,
    vkPercent,
    vkAngle,
    vkDuration,
    vkVelocity,
    vkString,
    vkList,
    vkRgb,
    vkCoord,
    vkCoord2D,
    vkEnum,
    vkFlags,
    vkRef,
    vkRefs,
    vkBlock,
    vkOther
};

// One word rule of an "other" layout.
struct TLayoutRule
{
    enum class TKind : std::uint8_t
    {
        lrSkip, // "_": one word of any kind
        lrName, // "=LIST": one word, a name of an enum list
        lrOne,  // "TYPE": one word naming a TYPE
        lrRest, // "TYPE*": every remaining word
        lrKeyed // "KEY:TYPE": the word KEY:NAME wherever it stands
    };
    TKind Kind = TKind::lrSkip;
    int Type = -1;   // lrOne, lrRest, lrKeyed
    int List = -1;   // lrName
    std::string Key; // lrKeyed, with its ':'
};

struct TSchemaField
{
    std::string Name;
    TValueKind Kind = TValueKind::vkString;
    int List = -1;                   // vkEnum, vkFlags: the enum list
    int Target = -1;                 // vkRef, vkRefs: the definition type
    std::vector<TLayoutRule> Layout; // vkOther: empty when its words are not checked
    bool DebugOnly = false;          // only debug builds of the game know it
    bool LookedUpAtOnce = false;     // the game looks its names up as it reads the line
};

enum class TModuleKey : std::uint8_t
{
    mkBehavior = 1,
    mkDraw = 2,
    mkBody = 4,
    mkClientUpdate = 8
};

// A table of fields: a top-level block's, a module class's or a nested block's.
struct TSchemaOwner
{
    std::string Name;
    std::vector<TSchemaField> Fields; // sorted by name
    int AnyField = -1;                // index of the field "*" (any name), or -1
    bool IsModule = false;
    unsigned ModuleKeys = 0; // TModuleKey bits, for a module class
};

enum class TBlockForm : std::uint8_t
{
    bfNamed,
    bfUnnamed,
    bfLine
};

enum class TRedefinition : std::uint8_t
{
    rdReplace, // a note: the later one wins
    rdMerge,   // a note: the later one adds to the earlier
    rdWarning,
    rdError
};

struct TSchemaBlock
{
    std::string Keyword;
    TBlockForm Form = TBlockForm::bfNamed;
    int Owner = -1;           // its field table
    int DefinitionType = -1;  // the type its definitions have
    bool Overridable = false; // map.ini and solo.ini may redefine it
};

struct TDefinitionType
{
    std::string Name;
    bool NoCase = false; // names looked up without case
    TRedefinition Redefinition = TRedefinition::rdReplace;
    bool UnresolvedIsError = false;
    std::vector<std::string> GeneratedPrefixes; // names the game makes itself
};

class TSchema
{
  public:
    // The file name looked up beside the executable.
    static const char *const FileName;

    // Reads a schema file; errors raise ESchema with "FILE:LINE: reason" or "Cannot open file FILE".
    void LoadFromFile(const std::string &Path);
    // The same from the file's bytes; Source names it in error messages.
    void LoadFromText(std::string_view Text, const std::string &Source);

    // Path of the schema beside the running executable ("" when that path is unknown).
    static std::string PathBesideExecutable();

    // ---- Blocks
    // The top-level block of a keyword (with case), or -1.
    int FindBlock(std::string_view Keyword) const;
    const TSchemaBlock &Block(int Index) const { return FBlocks[static_cast<std::size_t>(Index)]; }
    int BlockCount() const { return static_cast<int>(FBlocks.size()); }
    // The keywords of the top-level blocks, in file order.
    std::vector<std::string> TopLevelKeywords() const;

    // ---- Field tables
    // The table of a block keyword, module class or nested OWNER/KEY, or -1.
    int FindOwner(std::string_view Name) const;
    const TSchemaOwner &Owner(int Index) const { return FOwners[static_cast<std::size_t>(Index)]; }
    int OwnerCount() const { return static_cast<int>(FOwners.size()); }
    // The field of Owner named Name (with case), or nullptr; a "*" field answers any name.
    const TSchemaField *FindField(int Owner, std::string_view Name) const;
    // What Key opens inside Owner: the nested table, NestedModule (the module class named
    // in the value picks the table), or -1 when it opens nothing.
    static constexpr int NestedModule = -2;
    int NestedOwner(int Owner, std::string_view Key) const;
    // Every key that opens a nested block somewhere.
    bool IsNestedKeyAnywhere(std::string_view Key) const;
    // The keys that open nested blocks inside Owner, sorted.
    std::vector<std::string> NestedKeys(int Owner) const;

    // ---- Module classes
    // The module class named Name (with case): its table, or -1.
    int FindModule(std::string_view Name) const;
    // The module key bit of a key word (Behavior, Draw, Body, ClientUpdate), or 0.
    static unsigned ModuleKeyBit(std::string_view Key);
    // The module classes a key takes, sorted.
    std::vector<std::string> ModuleClassesFor(std::string_view Key) const;

    // ---- Enum and flag lists
    int FindList(std::string_view Name) const;
    const std::string &ListName(int List) const { return FLists[static_cast<std::size_t>(List)].Name; }
    const std::vector<std::string> &ListValues(int List) const { return FLists[static_cast<std::size_t>(List)].Values; }
    // True when Value is one of List's names (ASCII letters without case).
    bool ListHas(int List, std::string_view Value) const;

    // ---- Definition types
    int FindDefinitionType(std::string_view Name) const;
    const TDefinitionType &DefinitionType(int Index) const { return FTypes[static_cast<std::size_t>(Index)]; }
    int DefinitionTypeCount() const { return static_cast<int>(FTypes.size()); }
    // True when the game makes a definition of that name itself.
    bool IsGenerated(int Type, std::string_view Name) const;

  private:
    friend class TSchemaRuleReader;

    struct THash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view Text) const { return std::hash<std::string_view>()(Text); }
    };
    using TNameMap = std::unordered_map<std::string, int, THash, std::equal_to<>>;

    struct TList
    {
        std::string Name;
        std::vector<std::string> Values;
        TNameMap Upper; // upper-case value -> index
    };

    int AddOwner(std::string_view Name);
    int AddType(std::string_view Name);
    int AddList(std::string_view Name);
    static int Find(const TNameMap &Map, std::string_view Name);
    void Finish();

    std::vector<TSchemaBlock> FBlocks;
    std::vector<TSchemaOwner> FOwners;
    std::vector<TDefinitionType> FTypes;
    std::vector<TList> FLists;
    TNameMap FBlockIndex, FOwnerIndex, FTypeIndex, FListIndex;
    std::vector<TNameMap> FFieldIndex;  // per owner: field name -> index in its Fields
    std::vector<TNameMap> FNestedIndex; // per owner: key -> nested owner or NestedModule
    TNameMap FNestedKeys;               // every nested key
};
