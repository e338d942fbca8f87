#include "check/TSchema.h"

#include "check/TFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

const char *const TSchema::FileName = "Schema.dat";

namespace
{

// The words of a schema line: split at blanks and tabs (CR too), up to a ';'.
std::vector<std::string_view> LineWords(std::string_view Line)
{
    std::vector<std::string_view> Words;
    std::size_t Pos = 0;
    const auto Blank = [](char Byte) { return Byte == ' ' || Byte == '\t' || Byte == '\r'; };
    while (Pos < Line.size() && Line[Pos] != ';')
    {
        if (Blank(Line[Pos]))
        {
            ++Pos;
            continue;
        }
        const std::size_t Start = Pos;
        while (Pos < Line.size() && !Blank(Line[Pos]) && Line[Pos] != ';')
            ++Pos;
        Words.push_back(Line.substr(Start, Pos - Start));
    }
    return Words;
}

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
constexpr TKindName KindNames[] = {
    {"int", TValueKind::vkInt},           {"real", TValueKind::vkReal},     {"bool", TValueKind::vkBool},
    {"percent", TValueKind::vkPercent},   {"angle", TValueKind::vkAngle},   {"duration", TValueKind::vkDuration},
    {"velocity", TValueKind::vkVelocity}, {"string", TValueKind::vkString}, {"list", TValueKind::vkList},
    {"rgb", TValueKind::vkRgb},           {"coord", TValueKind::vkCoord},   {"coord2d", TValueKind::vkCoord2D},
    {"enum", TValueKind::vkEnum},         {"flags", TValueKind::vkFlags},   {"ref", TValueKind::vkRef},
    {"refs", TValueKind::vkRefs},         {"block", TValueKind::vkBlock},   {"other", TValueKind::vkOther},
};

} // namespace

int TSchema::Find(const TNameMap &Map, std::string_view Name)
{
    const auto Found = Map.find(Name);
    return Found == Map.end() ? -1 : Found->second;
}

int TSchema::AddOwner(std::string_view Name)
{
    const int Found = Find(FOwnerIndex, Name);
    if (Found >= 0)
        return Found;
    FOwners.push_back(TSchemaOwner{std::string(Name), {}, -1, false, 0});
    FFieldIndex.emplace_back();
    FNestedIndex.emplace_back();
    FOwnerIndex.emplace(std::string(Name), static_cast<int>(FOwners.size()) - 1);
    return static_cast<int>(FOwners.size()) - 1;
}

int TSchema::AddType(std::string_view Name)
{
    const int Found = Find(FTypeIndex, Name);
    if (Found >= 0)
        return Found;
    FTypes.push_back(TDefinitionType{std::string(Name), false, TRedefinition::rdReplace, false, {}});
    FTypeIndex.emplace(std::string(Name), static_cast<int>(FTypes.size()) - 1);
    return static_cast<int>(FTypes.size()) - 1;
}

int TSchema::AddList(std::string_view Name)
{
    const int Found = Find(FListIndex, Name);
    if (Found >= 0)
        return Found;
    FLists.push_back(TList{std::string(Name), {}, {}});
    FListIndex.emplace(std::string(Name), static_cast<int>(FLists.size()) - 1);
    return static_cast<int>(FLists.size()) - 1;
}

void TSchema::LoadFromFile(const std::string &Path)
{
    TFileReader Reader;
    errno = 0;
    switch (Reader.Read(Path))
    {
    case TFileReader::TResult::frRead:
        break;
    case TFileReader::TResult::frNotRegular:
        throw ESchema("Cannot open file " + Path + ": not a regular file");
    case TFileReader::TResult::frCannotOpen:
    case TFileReader::TResult::frCannotRead:
        throw ESchema("Cannot open file " + Path + (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
    }
    LoadFromText(Reader.Text(), Path);
}

void TSchema::LoadFromText(std::string_view Text, const std::string &Source)
{
    TSchema Schema;
    std::unordered_map<std::string, std::string> Defines; // keyword -> type
    std::vector<std::string> Overridable;
    std::size_t LineStart = 0;
    int LineNumber = 0;
    while (LineStart < Text.size())
    {
        std::size_t LineEnd = Text.find('\n', LineStart);
        if (LineEnd == std::string_view::npos)
            LineEnd = Text.size();
        const std::string_view Line = Text.substr(LineStart, LineEnd - LineStart);
        LineStart = LineEnd + 1;
        ++LineNumber;
        std::vector<std::string_view> Words = LineWords(Line);
        if (Words.empty())
            continue;
        const auto Fail = [&](const std::string &Reason) {
            throw ESchema(Source + ":" + std::to_string(LineNumber) + ": " + Reason);
        };
        const std::string_view Rule = Words[0];
        if (Rule == "block")
        {
            if (Words.size() != 3 || (Words[2] != "named" && Words[2] != "unnamed" && Words[2] != "line"))
                Fail("expected: block KEYWORD named|unnamed|line");
            TSchemaBlock Block;
            Block.Keyword = std::string(Words[1]);
            Block.Form = Words[2] == "named" ? TBlockForm::bfNamed
                                             : (Words[2] == "unnamed" ? TBlockForm::bfUnnamed : TBlockForm::bfLine);
            Block.Owner = Schema.AddOwner(Words[1]);
            const int Existing = Find(Schema.FBlockIndex, Words[1]);
            if (Existing >= 0)
                Schema.FBlocks[static_cast<std::size_t>(Existing)] = Block;
            else
            {
                Schema.FBlockIndex.emplace(Block.Keyword, static_cast<int>(Schema.FBlocks.size()));
                Schema.FBlocks.push_back(Block);
            }
        }
        else if (Rule == "defines")
        {
            if (Words.size() != 3)
                Fail("expected: defines KEYWORD TYPE");
            Defines[std::string(Words[1])] = std::string(Words[2]);
        }
        else if (Rule == "nocase")
        {
            if (Words.size() != 2)
                Fail("expected: nocase TYPE");
            Schema.FTypes[static_cast<std::size_t>(Schema.AddType(Words[1]))].NoCase = true;
        }
        else if (Rule == "redefine")
        {
            static const std::pair<const char *, TRedefinition> Names[] = {{"error", TRedefinition::rdError},
                                                                           {"warning", TRedefinition::rdWarning},
                                                                           {"replace", TRedefinition::rdReplace},
                                                                           {"merge", TRedefinition::rdMerge}};
            const auto *Found = Words.size() == 3
                                    ? std::find_if(std::begin(Names), std::end(Names),
                                                   [&](const auto &Name) { return Words[2] == Name.first; })
                                    : std::end(Names);
            if (Found == std::end(Names))
                Fail("expected: redefine TYPE error|warning|replace|merge");
            Schema.FTypes[static_cast<std::size_t>(Schema.AddType(Words[1]))].Redefinition = Found->second;
        }
        else if (Rule == "unresolved")
        {
            if (Words.size() != 3 || (Words[2] != "error" && Words[2] != "warning"))
                Fail("expected: unresolved TYPE error|warning");
            Schema.FTypes[static_cast<std::size_t>(Schema.AddType(Words[1]))].UnresolvedIsError = Words[2] == "error";
        }
        else if (Rule == "generated")
        {
            if (Words.size() != 3)
                Fail("expected: generated TYPE PREFIX");
            Schema.FTypes[static_cast<std::size_t>(Schema.AddType(Words[1]))].GeneratedPrefixes.emplace_back(Words[2]);
        }
        else if (Rule == "override")
        {
            for (std::size_t Index = 1; Index < Words.size(); ++Index)
                Overridable.emplace_back(Words[Index]);
        }
        else if (Rule == "module")
        {
            unsigned Keys = 0;
            for (std::size_t Index = 2; Index < Words.size(); ++Index)
            {
                const unsigned Bit = ModuleKeyBit(Words[Index]);
                if (Bit == 0)
                    Fail("not a module key: " + std::string(Words[Index]));
                Keys |= Bit;
            }
            if (Words.size() < 3)
                Fail("expected: module CLASS KEY...");
            TSchemaOwner &Owner = Schema.FOwners[static_cast<std::size_t>(Schema.AddOwner(Words[1]))];
            Owner.IsModule = true;
            Owner.ModuleKeys |= Keys;
        }
        else if (Rule == "nested")
        {
            if (Words.size() != 4)
                Fail("expected: nested OWNER KEY NESTED");
            const int Owner = Schema.AddOwner(Words[1]);
            const int Nested = Words[3] == "*" ? NestedModule : Schema.AddOwner(Words[3]);
            Schema.FNestedIndex[static_cast<std::size_t>(Owner)][std::string(Words[2])] = Nested;
            Schema.FNestedKeys.emplace(std::string(Words[2]), 0);
        }
        else if (Rule == "field")
        {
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
            const bool NeedsTarget = Field.Kind == TValueKind::vkEnum || Field.Kind == TValueKind::vkFlags ||
                                     Field.Kind == TValueKind::vkRef || Field.Kind == TValueKind::vkRefs;
            if (NeedsTarget != (Words.size() == 5) && !(Field.Kind == TValueKind::vkOther && Words.size() <= 5))
                Fail(NeedsTarget ? "expected: field OWNER FIELD " + std::string(Words[3]) + " TARGET"
                                 : "expected: field OWNER FIELD " + std::string(Words[3]));
            if (Field.Kind == TValueKind::vkEnum || Field.Kind == TValueKind::vkFlags)
                Field.List = Schema.AddList(Words[4]);
            else if (Field.Kind == TValueKind::vkRef || Field.Kind == TValueKind::vkRefs)
                Field.Target = Schema.AddType(Words[4]);
            else if (Field.Kind == TValueKind::vkOther && Words.size() == 5)
            {
                std::string_view Layout = Words[4];
                while (!Layout.empty())
                {
                    const std::size_t Comma = Layout.find(',');
                    const std::string_view Item = Layout.substr(0, Comma);
                    Layout = Comma == std::string_view::npos ? std::string_view() : Layout.substr(Comma + 1);
                    TLayoutRule Word;
                    const std::size_t Colon = Item.find(':');
                    if (Item == "_")
                        Word.Kind = TLayoutRule::TKind::lrSkip;
                    else if (Item.size() > 1 && Item[0] == '=')
                    {
                        Word.Kind = TLayoutRule::TKind::lrName;
                        Word.List = Schema.AddList(Item.substr(1));
                    }
                    else if (Colon != std::string_view::npos && Colon > 0 && Colon + 1 < Item.size())
                    {
                        Word.Kind = TLayoutRule::TKind::lrKeyed;
                        Word.Key = std::string(Item.substr(0, Colon + 1));
                        Word.Type = Schema.AddType(Item.substr(Colon + 1));
                    }
                    else if (Item.size() > 1 && Item.back() == '*')
                    {
                        Word.Kind = TLayoutRule::TKind::lrRest;
                        Word.Type = Schema.AddType(Item.substr(0, Item.size() - 1));
                    }
                    else if (!Item.empty() && Colon == std::string_view::npos)
                    {
                        Word.Kind = TLayoutRule::TKind::lrOne;
                        Word.Type = Schema.AddType(Item);
                    }
                    else
                        Fail("bad layout word: " + std::string(Item));
                    Field.Layout.push_back(std::move(Word));
                }
            }
            const int Owner = Schema.AddOwner(Words[1]);
            TNameMap &Index = Schema.FFieldIndex[static_cast<std::size_t>(Owner)];
            std::vector<TSchemaField> &Fields = Schema.FOwners[static_cast<std::size_t>(Owner)].Fields;
            const int Existing = Find(Index, Field.Name);
            if (Existing >= 0)
                Fields[static_cast<std::size_t>(Existing)] = std::move(Field);
            else
            {
                Index.emplace(Field.Name, static_cast<int>(Fields.size()));
                Fields.push_back(std::move(Field));
            }
        }
        else if (Rule == "debug")
        {
            if (Words.size() != 3)
                Fail("expected: debug OWNER FIELD");
            const int Owner = Schema.AddOwner(Words[1]);
            TNameMap &Index = Schema.FFieldIndex[static_cast<std::size_t>(Owner)];
            std::vector<TSchemaField> &Fields = Schema.FOwners[static_cast<std::size_t>(Owner)].Fields;
            int Existing = Find(Index, Words[2]);
            if (Existing < 0)
            {
                Existing = static_cast<int>(Fields.size());
                Index.emplace(std::string(Words[2]), Existing);
                Fields.push_back(TSchemaField{std::string(Words[2]), TValueKind::vkString, -1, -1, {}, false});
            }
            Fields[static_cast<std::size_t>(Existing)].DebugOnly = true;
        }
        else if (Rule == "enum")
        {
            if (Words.size() < 3)
                Fail("expected: enum LIST VALUE...");
            TList &List = Schema.FLists[static_cast<std::size_t>(Schema.AddList(Words[1]))];
            for (std::size_t Index = 2; Index < Words.size(); ++Index)
                if (List.Upper.emplace(AsciiUpper(Words[Index]), static_cast<int>(List.Values.size())).second)
                    List.Values.emplace_back(Words[Index]);
        }
        else
            Fail("unknown rule: " + std::string(Rule));
    }
    if (Schema.FBlocks.empty())
        throw ESchema(Source + ": no block rule (expected: block KEYWORD named|unnamed|line)");
    for (TSchemaBlock &Block : Schema.FBlocks)
    {
        const auto Defined = Defines.find(Block.Keyword);
        Block.DefinitionType = Schema.AddType(Defined == Defines.end() ? Block.Keyword : Defined->second);
        Block.Overridable = std::find(Overridable.begin(), Overridable.end(), Block.Keyword) != Overridable.end();
    }
    Schema.Finish();
    *this = std::move(Schema);
}

void TSchema::Finish()
{
    for (std::size_t Owner = 0; Owner < FOwners.size(); ++Owner)
    {
        std::vector<TSchemaField> &Fields = FOwners[Owner].Fields;
        std::sort(Fields.begin(), Fields.end(),
                  [](const TSchemaField &A, const TSchemaField &B) { return A.Name < B.Name; });
        TNameMap &Index = FFieldIndex[Owner];
        Index.clear();
        FOwners[Owner].AnyField = -1;
        for (std::size_t Field = 0; Field < Fields.size(); ++Field)
        {
            Index.emplace(Fields[Field].Name, static_cast<int>(Field));
            if (Fields[Field].Name == "*")
                FOwners[Owner].AnyField = static_cast<int>(Field);
        }
    }
}

std::string TSchema::PathBesideExecutable()
{
    std::error_code Error;
    const std::filesystem::path Executable = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (Error)
        return {};
    return (Executable.parent_path() / FileName).string();
}

int TSchema::FindBlock(std::string_view Keyword) const
{
    return Find(FBlockIndex, Keyword);
}

std::vector<std::string> TSchema::TopLevelKeywords() const
{
    std::vector<std::string> Keywords;
    for (const TSchemaBlock &Block : FBlocks)
        Keywords.push_back(Block.Keyword);
    return Keywords;
}

int TSchema::FindOwner(std::string_view Name) const
{
    return Find(FOwnerIndex, Name);
}

const TSchemaField *TSchema::FindField(int Owner, std::string_view Name) const
{
    const TSchemaOwner &Table = FOwners[static_cast<std::size_t>(Owner)];
    int Index = Find(FFieldIndex[static_cast<std::size_t>(Owner)], Name);
    if (Index < 0)
        Index = Table.AnyField;
    return Index < 0 ? nullptr : &Table.Fields[static_cast<std::size_t>(Index)];
}

int TSchema::NestedOwner(int Owner, std::string_view Key) const
{
    return Find(FNestedIndex[static_cast<std::size_t>(Owner)], Key);
}

bool TSchema::IsNestedKeyAnywhere(std::string_view Key) const
{
    return Find(FNestedKeys, Key) >= 0;
}

std::vector<std::string> TSchema::NestedKeys(int Owner) const
{
    std::vector<std::string> Keys;
    for (const auto &[Key, Nested] : FNestedIndex[static_cast<std::size_t>(Owner)])
        Keys.push_back(Key);
    std::sort(Keys.begin(), Keys.end());
    return Keys;
}

int TSchema::FindModule(std::string_view Name) const
{
    const int Owner = Find(FOwnerIndex, Name);
    return Owner >= 0 && FOwners[static_cast<std::size_t>(Owner)].IsModule ? Owner : -1;
}

unsigned TSchema::ModuleKeyBit(std::string_view Key)
{
    if (Key == "Behavior")
        return static_cast<unsigned>(TModuleKey::mkBehavior);
    if (Key == "Draw")
        return static_cast<unsigned>(TModuleKey::mkDraw);
    if (Key == "Body")
        return static_cast<unsigned>(TModuleKey::mkBody);
    if (Key == "ClientUpdate")
        return static_cast<unsigned>(TModuleKey::mkClientUpdate);
    return 0;
}

std::vector<std::string> TSchema::ModuleClassesFor(std::string_view Key) const
{
    const unsigned Bit = ModuleKeyBit(Key);
    std::vector<std::string> Classes;
    for (const TSchemaOwner &Owner : FOwners)
        if (Owner.IsModule && (Owner.ModuleKeys & Bit) != 0)
            Classes.push_back(Owner.Name);
    std::sort(Classes.begin(), Classes.end());
    return Classes;
}

int TSchema::FindList(std::string_view Name) const
{
    return Find(FListIndex, Name);
}

bool TSchema::ListHas(int List, std::string_view Value) const
{
    char Buffer[128];
    if (Value.size() > sizeof Buffer)
        return false;
    for (std::size_t Index = 0; Index < Value.size(); ++Index)
    {
        const char Byte = Value[Index];
        Buffer[Index] = Byte >= 'a' && Byte <= 'z' ? static_cast<char>(Byte - 'a' + 'A') : Byte;
    }
    return Find(FLists[static_cast<std::size_t>(List)].Upper, std::string_view(Buffer, Value.size())) >= 0;
}

int TSchema::FindDefinitionType(std::string_view Name) const
{
    return Find(FTypeIndex, Name);
}

bool TSchema::IsGenerated(int Type, std::string_view Name) const
{
    for (const std::string &Prefix : FTypes[static_cast<std::size_t>(Type)].GeneratedPrefixes)
        if (Name.substr(0, Prefix.size()) == Prefix)
            return true;
    return false;
}
