#pragma once
// The rules of a schema file, read into a TSchema one line at a time: a table from rule
// word to the function that reads it. A malformed line raises ESchema with the reason
// alone; the caller says where the line stands.

#include "check/TSchema.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TSchemaRuleReader
{
  public:
    using TWords = std::vector<std::string_view>;

    explicit TSchemaRuleReader(TSchema &Schema) : FSchema(Schema) {}

    // Reads one line's words; the first names the rule.
    void Read(const TWords &Words);

    // The "defines" rules read: block keyword -> definition type.
    const std::unordered_map<std::string, std::string> &Defines() const { return FDefines; }
    // The keywords of the "override" rules read.
    const std::vector<std::string> &Overridable() const { return FOverridable; }

  private:
    using TRule = void (TSchemaRuleReader::*)(const TWords &Words);
    struct TRuleName
    {
        const char *Name;
        TRule Rule;
    };
    static const TRuleName Rules[];

    [[noreturn]] static void Fail(const std::string &Reason);

    void ReadBlock(const TWords &Words);
    void ReadDefines(const TWords &Words);
    void ReadNoCase(const TWords &Words);
    void ReadRedefine(const TWords &Words);
    void ReadUnresolved(const TWords &Words);
    void ReadGenerated(const TWords &Words);
    void ReadOverride(const TWords &Words);
    void ReadModule(const TWords &Words);
    void ReadNested(const TWords &Words);
    void ReadField(const TWords &Line);
    void ReadDebug(const TWords &Words);
    void ReadEnum(const TWords &Words);

    // The word rules of an "other" field's layout: comma-separated items.
    std::vector<TLayoutRule> Layout(std::string_view Text);
    // Puts Field into Owner's table, in place of a field of its name.
    void AddField(std::string_view Owner, TSchemaField Field);
    TDefinitionType &Type(std::string_view Name);

    TSchema &FSchema;
    std::unordered_map<std::string, std::string> FDefines;
    std::vector<std::string> FOverridable;
};
