#include "TLspSchemaSource.h"

// Today's knowledge is the block table's: which keys open nested blocks where.

int TLspSchemaSource::BlockType(const std::vector<TLspOwnerStep> &Chain) const
{
    return Chain.empty() ? -1 : FTable.Find(Chain.back().Keyword);
}

std::vector<TLspFieldHelp> TLspSchemaSource::Fields(const std::vector<TLspOwnerStep> &Chain) const
{
    std::vector<TLspFieldHelp> Found;
    const int Type = BlockType(Chain);
    if (Type < 0)
        return Found;
    for (const int Key : FTable.Type(Type).Opens)
        Found.push_back(TLspFieldHelp{FTable.Type(Key).Keyword, "block", {}, {}});
    return Found;
}

bool TLspSchemaSource::Field(const std::vector<TLspOwnerStep> &Chain, std::string_view Name, TLspFieldHelp &Help) const
{
    const int Type = BlockType(Chain);
    const int Key = FTable.Find(Name);
    if (Type < 0 || Key < 0 || !FTable.Opens(Type, Key))
        return false;
    Help = TLspFieldHelp{FTable.Type(Key).Keyword, "block", {}, {}};
    return true;
}

std::vector<std::string> TLspSchemaSource::ModuleClasses(std::string_view) const
{
    return {};
}

std::string TLspSchemaSource::DefinitionType(std::string_view Keyword) const
{
    return std::string(Keyword);
}
