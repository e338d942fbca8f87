#pragma once
// What the server knows of the game's INI format for completion and hover: the block
// keywords, the fields of a block or module with their kind, the module classes a key
// takes, the values of enum and flag lists. The one place that reads the format's
// schema; the rest of the server asks here.

#include "check/TSchema.h"
#include "check/TSchemaChecker.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TLspFieldHelp
{
    std::string Name;
    std::string Kind;                // "int", "enum", "reference"...; "block" for a key that opens one
    std::string Target;              // the definition type a reference names, or the list's name
    std::vector<std::string> Values; // allowed names of an enum or flag list
};

// One block around a position: its keyword and its value's first word (the module class
// of "Behavior = SlowDeathBehavior Tag").
struct TLspOwnerStep
{
    std::string Keyword;
    std::string ValueWord;
};

// The tables, loaded once; a server (or many, in a fuzzer) reads them, and the checker
// made from the schema, which only reads.
struct TLspTables
{
    TSchema Schema;
    std::unique_ptr<const TSchemaChecker> Checker; // of Schema, once loaded

    TLspTables() = default;
    TLspTables(const TLspTables &) = delete; // the checker refers to Schema
    TLspTables &operator=(const TLspTables &) = delete;
    // Raises ESchema with the file's name and the reason.
    void Load(const std::string &SchemaPath);
};

class TLspSchemaSource
{
  public:
    explicit TLspSchemaSource(const TLspTables &Tables) : FTables(Tables) {}

    std::vector<std::string> BlockKeywords() const { return FTables.Schema.TopLevelKeywords(); }
    // The fields that may stand inside the innermost block of Chain (outermost first).
    std::vector<TLspFieldHelp> Fields(const std::vector<TLspOwnerStep> &Chain) const;
    // The field Name inside that block; false when nothing is known of it.
    bool Field(const std::vector<TLspOwnerStep> &Chain, std::string_view Name, TLspFieldHelp &Help) const;
    // The module classes Key takes (Behavior, Draw, Body, ClientUpdate); empty for other keys.
    std::vector<std::string> ModuleClasses(std::string_view Key) const;
    // The definition type a block keyword defines ("ObjectReskin" defines "Object").
    std::string DefinitionType(std::string_view Keyword) const;

  private:
    // The schema's field table of the innermost block of Chain, or -1.
    int OwnerOf(const std::vector<TLspOwnerStep> &Chain) const;
    TLspFieldHelp HelpOf(const TSchemaField &Field) const;

    const TLspTables &FTables;
};
