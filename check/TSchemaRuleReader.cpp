/*
 * Reads the rules of a schema, one line of words at a time, into the tables of a TSchema. Read
 * looks up the first word in Rules and calls the member function found there, which checks the
 * line's shape and then writes. Types, owners and lists are named by words but reached by the
 * index that FSchema's Add functions return. The defines and override rules are the exception:
 * their words stay in this object until the caller fetches them. A line that fails partway may
 * leave names it had already added.
 */
#include "check/TSchemaRuleReader.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{

// Only a to z change, whatever the locale; other bytes pass through. "Red_1" gives "RED_1".
std::string AsciiUpper(std::string_view Text)
{
    std::string Upper(Text);
    for (char &Byte : Upper)
        if (Byte >= 'a' && Byte <= 'z')
            Byte = static_cast<char>(Byte - 'a' + 'A');
    return Upper;
}

struct TKindName
{
    const char *Name;
    TValueKind Kind;
};
// The kind words of the field rule. ReadField compares them exactly, so "Int" is not a kind.
constexpr TKindName KindNames[] = {
    {"int", TValueKind::vkInt},           {"real", TValueKind::vkReal},     {"bool", TValueKind::vkBool},
    {"percent", TValueKind::vkPercent},   {"angle", TValueKind::vkAngle},   {"duration", TValueKind::vkDuration},
    {"velocity", TValueKind::vkVelocity}, {"string", TValueKind::vkString}, {"list", TValueKind::vkList},
    {"rgb", TValueKind::vkRgb},           {"coord", TValueKind::vkCoord},   {"coord2d", TValueKind::vkCoord2D},
    {"enum", TValueKind::vkEnum},         {"flags", TValueKind::vkFlags},   {"ref", TValueKind::vkRef},
    {"refs", TValueKind::vkRefs},         {"block", TValueKind::vkBlock},   {"other", TValueKind::vkOther},
};

} // namespace

// A new rule needs a row here as well as its function. The words are matched with case.
const TSchemaRuleReader::TRuleName TSchemaRuleReader::Rules[] = {
    {"block", &TSchemaRuleReader::ReadBlock},           {"defines", &TSchemaRuleReader::ReadDefines},
    {"nocase", &TSchemaRuleReader::ReadNoCase},         {"redefine", &TSchemaRuleReader::ReadRedefine},
    {"unresolved", &TSchemaRuleReader::ReadUnresolved}, {"generated", &TSchemaRuleReader::ReadGenerated},
    {"override", &TSchemaRuleReader::ReadOverride},     {"module", &TSchemaRuleReader::ReadModule},
    {"nested", &TSchemaRuleReader::ReadNested},         {"field", &TSchemaRuleReader::ReadField},
    {"debug", &TSchemaRuleReader::ReadDebug},           {"enum", &TSchemaRuleReader::ReadEnum},
};

// Being noreturn, it lets the callers go on as if the check had passed: ReadField uses the kind it
// found with no else branch.
void TSchemaRuleReader::Fail(const std::string &Reason)
{
    throw ESchema(Reason);
}

// Words must hold at least one word, since the first is read without a check.
void TSchemaRuleReader::Read(const TWords &Words)
{
    const std::string_view Rule = Words[0];
    const auto *Found =
        std::find_if(std::begin(Rules), std::end(Rules), [&](const TRuleName &Name) { return Rule == Name.Name; });
    if (Found == std::end(Rules))
        Fail("unknown rule: " + std::string(Rule));
    (this->*Found->Rule)(Words);
}

// The reference points into FTypes, which a later AddType may grow, so callers use it within one
// statement and do not keep it.
TDefinitionType &TSchemaRuleReader::Type(std::string_view Name)
{
    return FSchema.FTypes[static_cast<std::size_t>(FSchema.AddType(Name))];
}

void TSchemaRuleReader::ReadBlock(const TWords &Words)
{
    if (Words.size() != 3 || (Words[2] != "named" && Words[2] != "unnamed" && Words[2] != "line"))
        Fail("expected: block KEYWORD named|unnamed|line");
    TSchemaBlock Block;
    Block.Keyword = std::string(Words[1]);
    Block.Form = Words[2] == "named" ? TBlockForm::bfNamed
                                     : (Words[2] == "unnamed" ? TBlockForm::bfUnnamed : TBlockForm::bfLine);
    // The block shares its name with an owner, so field, nested and debug rules that give KEYWORD
    // as their owner reach this block's fields.
    Block.Owner = FSchema.AddOwner(Words[1]);
    const int Existing = TSchema::Find(FSchema.FBlockIndex, Words[1]);
    // A repeated keyword replaces the block in its old place, so the index stored for it stays
    // right.
    if (Existing >= 0)
        FSchema.FBlocks[static_cast<std::size_t>(Existing)] = Block;
    else
    {
        // The index is the size before the push, so this must come before push_back.
        FSchema.FBlockIndex.emplace(Block.Keyword, static_cast<int>(FSchema.FBlocks.size()));
        FSchema.FBlocks.push_back(Block);
    }
}

void TSchemaRuleReader::ReadDefines(const TWords &Words)
{
    if (Words.size() != 3)
        Fail("expected: defines KEYWORD TYPE");
    // The last rule for a keyword wins.
    FDefines[std::string(Words[1])] = std::string(Words[2]);
}

void TSchemaRuleReader::ReadNoCase(const TWords &Words)
{
    if (Words.size() != 2)
        Fail("expected: nocase TYPE");
    Type(Words[1]).NoCase = true;
}

void TSchemaRuleReader::ReadRedefine(const TWords &Words)
{
    static const std::pair<const char *, TRedefinition> Names[] = {{"error", TRedefinition::rdError},
                                                                   {"warning", TRedefinition::rdWarning},
                                                                   {"replace", TRedefinition::rdReplace},
                                                                   {"merge", TRedefinition::rdMerge}};
    // The word count is tested first so that Words[2] is not read on a short line; a wrong count
    // and an unknown word then end in the same failure.
    const auto *Found = Words.size() == 3 ? std::find_if(std::begin(Names), std::end(Names),
                                                         [&](const auto &Name) { return Words[2] == Name.first; })
                                          : std::end(Names);
    if (Found == std::end(Names))
        Fail("expected: redefine TYPE error|warning|replace|merge");
    Type(Words[1]).Redefinition = Found->second;
}

void TSchemaRuleReader::ReadUnresolved(const TWords &Words)
{
    if (Words.size() != 3 || (Words[2] != "error" && Words[2] != "warning"))
        Fail("expected: unresolved TYPE error|warning");
    Type(Words[1]).UnresolvedIsError = Words[2] == "error";
}

void TSchemaRuleReader::ReadGenerated(const TWords &Words)
{
    if (Words.size() != 3)
        Fail("expected: generated TYPE PREFIX");
    // Prefixes add up over repeated rules for one type.
    Type(Words[1]).GeneratedPrefixes.emplace_back(Words[2]);
}

void TSchemaRuleReader::ReadOverride(const TWords &Words)
{
    for (std::size_t Index = 1; Index < Words.size(); ++Index)
        FOverridable.emplace_back(Words[Index]);
}

void TSchemaRuleReader::ReadModule(const TWords &Words)
{
    unsigned Keys = 0;
    // All keys are checked before the schema is touched, so a wrong one leaves no half-made
    // module. On a line too short the loop does not run, and the count check below refuses it.
    for (std::size_t Index = 2; Index < Words.size(); ++Index)
    {
        const unsigned Bit = TSchema::ModuleKeyBit(Words[Index]);
        if (Bit == 0)
            Fail("not a module key: " + std::string(Words[Index]));
        Keys |= Bit;
    }
    if (Words.size() < 3)
        Fail("expected: module CLASS KEY...");
    TSchemaOwner &Owner = FSchema.FOwners[static_cast<std::size_t>(FSchema.AddOwner(Words[1]))];
    Owner.IsModule = true;
    // Keys are added to those of earlier rules for the same class.
    Owner.ModuleKeys |= Keys;
}

void TSchemaRuleReader::ReadNested(const TWords &Words)
{
    if (Words.size() != 4)
        Fail("expected: nested OWNER KEY NESTED");
    const int Owner = FSchema.AddOwner(Words[1]);
    // "*" stores a marker in place of an owner's index, so no owner of that name is made.
    const int Nested = Words[3] == "*" ? TSchema::NestedModule : FSchema.AddOwner(Words[3]);
    // Indexed only after both AddOwner calls, as either may grow the tables. A later rule for the
    // same owner and key wins.
    FSchema.FNestedIndex[static_cast<std::size_t>(Owner)][std::string(Words[2])] = Nested;
    // Used as a set of keys over all owners; the 0 carries nothing.
    FSchema.FNestedKeys.emplace(std::string(Words[2]), 0);
}

void TSchemaRuleReader::ReadField(const TWords &Line)
{
    TWords Words = Line;
    // "now" is a flag only after a kind. In "field O F string now" it is dropped and four words
    // remain; in "field O F now" it is taken as the kind and fails. A target that is itself called
    // now needs the word twice.
    const bool AtOnce = Words.size() > 4 && Words.back() == "now";
    if (AtOnce)
        Words.pop_back();
    if (Words.size() < 4)
        Fail("expected: field OWNER FIELD KIND [TARGET] [now]");
    const auto *Kind = std::find_if(std::begin(KindNames), std::end(KindNames),
                                    [&](const TKindName &Name) { return Words[3] == Name.Name; });
    if (Kind == std::end(KindNames))
        Fail("unknown kind: " + std::string(Words[3]));
    TSchemaField Field;
    Field.Name = std::string(Words[2]);
    Field.Kind = Kind->Kind;
    Field.LookedUpAtOnce = AtOnce;
    // These kinds mean nothing without the list or type they point to, so "field O F ref" is
    // refused. An other field may come with a layout or without one.
    const bool NeedsTarget = Field.Kind == TValueKind::vkEnum || Field.Kind == TValueKind::vkFlags ||
                             Field.Kind == TValueKind::vkRef || Field.Kind == TValueKind::vkRefs;
    if (NeedsTarget != (Words.size() == 5) && !(Field.Kind == TValueKind::vkOther && Words.size() <= 5))
        Fail(NeedsTarget ? "expected: field OWNER FIELD " + std::string(Words[3]) + " TARGET"
                         : "expected: field OWNER FIELD " + std::string(Words[3]));
    if (Field.Kind == TValueKind::vkEnum || Field.Kind == TValueKind::vkFlags)
        Field.List = FSchema.AddList(Words[4]);
    else if (Field.Kind == TValueKind::vkRef || Field.Kind == TValueKind::vkRefs)
        Field.Target = FSchema.AddType(Words[4]);
    else if (Field.Kind == TValueKind::vkOther && Words.size() == 5)
        Field.Layout = Layout(Words[4]);
    AddField(Words[1], std::move(Field));
}

// Items become rules in the order written. "_,=Sides,Tag:Object,Weapon*" gives a skipped word, a
// name from list Sides, a word keyed "Tag:" of type Object, and the rest of type Weapon. An empty
// item before a comma fails.
std::vector<TLayoutRule> TSchemaRuleReader::Layout(std::string_view Text)
{
    std::vector<TLayoutRule> Rules;
    while (!Text.empty())
    {
        const std::size_t Comma = Text.find(',');
        const std::string_view Item = Text.substr(0, Comma);
        // Without the npos case, Comma + 1 would wrap to 0 and the last item would be read
        // forever.
        Text = Comma == std::string_view::npos ? std::string_view() : Text.substr(Comma + 1);
        TLayoutRule Word;
        const std::size_t Colon = Item.find(':');
        if (Item == "_")
            Word.Kind = TLayoutRule::TKind::lrSkip;
        else if (Item.size() > 1 && Item[0] == '=')
        {
            Word.Kind = TLayoutRule::TKind::lrName;
            Word.List = FSchema.AddList(Item.substr(1));
        }
        else if (Colon != std::string_view::npos && Colon > 0 && Colon + 1 < Item.size())
        {
            Word.Kind = TLayoutRule::TKind::lrKeyed;
            // The key keeps its colon: "Tag:Object" gives "Tag:".
            Word.Key = std::string(Item.substr(0, Colon + 1));
            Word.Type = FSchema.AddType(Item.substr(Colon + 1));
        }
        else if (Item.size() > 1 && Item.back() == '*')
        {
            Word.Kind = TLayoutRule::TKind::lrRest;
            Word.Type = FSchema.AddType(Item.substr(0, Item.size() - 1));
        }
        else if (!Item.empty() && Colon == std::string_view::npos)
        {
            Word.Kind = TLayoutRule::TKind::lrOne;
            Word.Type = FSchema.AddType(Item);
        }
        else
            Fail("bad layout word: " + std::string(Item));
        Rules.push_back(std::move(Word));
    }
    return Rules;
}

void TSchemaRuleReader::AddField(std::string_view Owner, TSchemaField Field)
{
    const int Table = FSchema.AddOwner(Owner);
    TSchema::TNameMap &Index = FSchema.FFieldIndex[static_cast<std::size_t>(Table)];
    std::vector<TSchemaField> &Fields = FSchema.FOwners[static_cast<std::size_t>(Table)].Fields;
    const int Existing = TSchema::Find(Index, Field.Name);
    // The old field goes as a whole, the mark set by ReadDebug included, so a debug rule belongs
    // after the field rule it marks.
    if (Existing >= 0)
        Fields[static_cast<std::size_t>(Existing)] = std::move(Field);
    else
    {
        // Must precede the push, which moves Field and its name away and changes the size used as
        // the index.
        Index.emplace(Field.Name, static_cast<int>(Fields.size()));
        Fields.push_back(std::move(Field));
    }
}

void TSchemaRuleReader::ReadDebug(const TWords &Words)
{
    if (Words.size() != 3)
        Fail("expected: debug OWNER FIELD");
    const int Owner = FSchema.AddOwner(Words[1]);
    TSchema::TNameMap &Index = FSchema.FFieldIndex[static_cast<std::size_t>(Owner)];
    std::vector<TSchemaField> &Fields = FSchema.FOwners[static_cast<std::size_t>(Owner)].Fields;
    int Existing = TSchema::Find(Index, Words[2]);
    if (Existing < 0)
    {
        // A field with no field rule so far is made as a string with no list or target, so that
        // the mark has a place. A field already there keeps its kind.
        Existing = static_cast<int>(Fields.size());
        Index.emplace(std::string(Words[2]), Existing);
        Fields.push_back(TSchemaField{std::string(Words[2]), TValueKind::vkString, -1, -1, {}, false});
    }
    Fields[static_cast<std::size_t>(Existing)].DebugOnly = true;
}

void TSchemaRuleReader::ReadEnum(const TWords &Words)
{
    if (Words.size() < 3)
        Fail("expected: enum LIST VALUE...");
    TSchema::TList &List = FSchema.FLists[static_cast<std::size_t>(FSchema.AddList(Words[1]))];
    for (std::size_t Index = 2; Index < Words.size(); ++Index)
        if (List.Upper.emplace(AsciiUpper(Words[Index]), static_cast<int>(List.Values.size())).second)
            List.Values.emplace_back(Words[Index]);
}
