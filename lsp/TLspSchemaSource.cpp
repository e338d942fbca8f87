/*
 * Answers what completion and hover ask about the format out of the loaded schema. OwnerOf walks
 * the blocks around a position to the field table of the innermost one, and Fields and Field turn
 * that table's entries into help records through HelpOf. Something the schema does not know gives
 * an empty result, false or the word itself, not an error. The tables are held by reference and
 * must outlive the source.
 */
#include "lsp/TLspSchemaSource.h"

void TLspTables::Load(const std::string &SchemaPath)
{
    // The checker is built on Schema, so the schema has to be filled first.
    Schema.LoadFromFile(SchemaPath);
    Checker = std::make_unique<const TSchemaChecker>(Schema);
}

namespace
{

const char *KindName(TValueKind Kind)
{
    switch (Kind)
    {
    case TValueKind::vkInt:
        return "int";
    case TValueKind::vkReal:
        return "real";
    case TValueKind::vkBool:
        return "bool (Yes/No)";
    case TValueKind::vkPercent:
        return "percent";
    case TValueKind::vkAngle:
        return "angle";
    case TValueKind::vkDuration:
        return "duration (ms)";
    case TValueKind::vkVelocity:
        return "velocity";
    case TValueKind::vkString:
        return "string";
    case TValueKind::vkList:
        return "list";
    case TValueKind::vkRgb:
        return "colour (R: G: B:)";
    case TValueKind::vkCoord2D:
        return "coordinate (X: Y:)";
    case TValueKind::vkCoord:
        return "coordinate (X: Y: Z:)";
    case TValueKind::vkEnum:
        return "enum";
    case TValueKind::vkFlags:
        return "flags";
    case TValueKind::vkRef:
        return "reference";
    case TValueKind::vkRefs:
        return "references";
    case TValueKind::vkBlock:
        return "block";
    case TValueKind::vkOther:
        return "other";
    }
    // Reached only by a value the switch does not name.
    return "other";
}

} // namespace

// The first step is looked up among the top-level blocks, each later one in the table found by the
// step before. An empty chain or an unknown step gives -1.
int TLspSchemaSource::OwnerOf(const std::vector<TLspOwnerStep> &Chain) const
{
    const TSchema &Schema = FTables.Schema;
    int Owner = -1;
    for (std::size_t Step = 0; Step < Chain.size(); ++Step)
    {
        if (Step == 0)
        {
            const int Block = Schema.FindBlock(Chain[Step].Keyword);
            Owner = Block < 0 ? -1 : Schema.Block(Block).Owner;
        }
        else
        {
            const int Nested = Schema.NestedOwner(Owner, Chain[Step].Keyword);
            // NestedModule is a marker, not a table: the key opens a module, and the class in its
            // value picks the table. For "Behavior = SlowDeathBehavior Tag" that is the table of
            // SlowDeathBehavior.
            Owner = Nested == TSchema::NestedModule ? Schema.FindModule(Chain[Step].ValueWord) : Nested;
        }
        if (Owner < 0)
            return -1;
    }
    return Owner;
}

TLspFieldHelp TLspSchemaSource::HelpOf(const TSchemaField &Field) const
{
    const TSchema &Schema = FTables.Schema;
    TLspFieldHelp Help{Field.Name, KindName(Field.Kind), {}, {}};
    if (Field.List >= 0)
    {
        Help.Target = Schema.ListName(Field.List);
        Help.Values = Schema.ListValues(Field.List);
    }
    // Comes after the list, so a definition type wins over the list's name when a field has both.
    if (Field.Target >= 0)
        Help.Target = Schema.DefinitionType(Field.Target).Name;
    if (Field.Kind == TValueKind::vkRefs)
        Help.Kind = "reference"; // every word names one: the same help while typing
    return Help;
}

std::vector<TLspFieldHelp> TLspSchemaSource::Fields(const std::vector<TLspOwnerStep> &Chain) const
{
    std::vector<TLspFieldHelp> Found;
    const int Owner = OwnerOf(Chain);
    if (Owner < 0)
        return Found;
    // Debug-only fields are not offered here, but Field still answers for one that is already
    // typed.
    for (const TSchemaField &Field : FTables.Schema.Owner(Owner).Fields)
        if (Field.Name != "*" && !Field.DebugOnly)
            Found.push_back(HelpOf(Field));
    return Found;
}

bool TLspSchemaSource::Field(const std::vector<TLspOwnerStep> &Chain, std::string_view Name, TLspFieldHelp &Help) const
{
    const int Owner = OwnerOf(Chain);
    if (Owner < 0)
        return false;
    const TSchemaField *Field = FTables.Schema.FindField(Owner, Name);
    // Help is left untouched when the answer is false.
    if (Field == nullptr || Field->Name == "*")
        return false;
    Help = HelpOf(*Field);
    return true;
}

std::vector<std::string> TLspSchemaSource::ModuleClasses(std::string_view Key) const
{
    if (TSchema::ModuleKeyBit(Key) == 0)
        return {};
    return FTables.Schema.ModuleClassesFor(Key);
}

std::string TLspSchemaSource::DefinitionType(std::string_view Keyword) const
{
    const int Block = FTables.Schema.FindBlock(Keyword);
    // A keyword that is unknown, or whose block has no definition type, stands for itself.
    if (Block < 0 || FTables.Schema.Block(Block).DefinitionType < 0)
        return std::string(Keyword);
    return FTables.Schema.DefinitionType(FTables.Schema.Block(Block).DefinitionType).Name;
}
