/*
 * Loads schema text into tables of blocks, owners, definition types and lists, then answers
 * lookups by name. The tables refer to each other by vector index, with -1 for "none", and name
 * maps lead from a name to its index. LoadFromText lets a rule reader fill a fresh TSchema line by
 * line, links each block to its definition type, runs Finish to sort and index the fields, and
 * only then replaces the current schema. Field lookups depend on that last step, since sorting
 * changes the fields' positions.
 */
#include "check/TSchema.h"

#include "check/TFileReader.h"
#include "check/TSchemaRuleReader.h"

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

} // namespace

int TSchema::Find(const TNameMap &Map, std::string_view Name)
{
    const auto Found = Map.find(Name);
    return Found == Map.end() ? -1 : Found->second;
}

// Returns the existing index when the name is known, so several rules can add to one owner.
// FFieldIndex and FNestedIndex must grow together with FOwners, as all three are read with the
// same index. Adding an owner may move the vector's elements: keep the index, not a reference.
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

// A known name gives its old index and keeps the settings it has; the defaults below apply to a
// new type only.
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
    // Cleared first so that an older error does not end up in the message; if errno is still 0
    // after a failure, the message stops at the path.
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
    // Everything is built in this local object, so a throw anywhere below leaves the current
    // schema as it was.
    TSchema Schema;
    TSchemaRuleReader Reader(Schema);
    std::size_t LineStart = 0;
    int LineNumber = 0;
    while (LineStart < Text.size())
    {
        std::size_t LineEnd = Text.find('\n', LineStart);
        // A last line without LF ends at the end of the text. For "a\nb" (3 bytes) LineStart then
        // becomes 4, which ends the loop.
        if (LineEnd == std::string_view::npos)
            LineEnd = Text.size();
        const std::string_view Line = Text.substr(LineStart, LineEnd - LineStart);
        LineStart = LineEnd + 1;
        ++LineNumber;
        const std::vector<std::string_view> Words = LineWords(Line);
        if (Words.empty())
            continue;
        try
        {
            Reader.Read(Words);
        }
        catch (const ESchema &Error)
        {
            // The rule reader gets only the words, so the source name and line number are added
            // here.
            throw ESchema(Source + ":" + std::to_string(LineNumber) + ": " + Error.Message());
        }
    }
    if (Schema.FBlocks.empty())
        throw ESchema(Source + ": no block rule (expected: block KEYWORD named|unnamed|line)");
    // Linking waits until the last line is read, when Defines and Overridable are complete. A
    // block without an entry in Defines gets a type named after its own keyword; blocks that name
    // the same type share one index through AddType.
    for (TSchemaBlock &Block : Schema.FBlocks)
    {
        const auto Defined = Reader.Defines().find(Block.Keyword);
        Block.DefinitionType = Schema.AddType(Defined == Reader.Defines().end() ? Block.Keyword : Defined->second);
        Block.Overridable = std::find(Reader.Overridable().begin(), Reader.Overridable().end(), Block.Keyword) !=
                            Reader.Overridable().end();
    }
    // Finish must run before the move, so that the schema taken over already has its field
    // indexes.
    Schema.Finish();
    *this = std::move(Schema);
}

void TSchema::Finish()
{
    for (std::size_t Owner = 0; Owner < FOwners.size(); ++Owner)
    {
        std::vector<TSchemaField> &Fields = FOwners[Owner].Fields;
        // Sorting moves the fields, so positions taken earlier no longer hold and the index is
        // rebuilt from the new ones. Fields added as Zeta, *, Alpha end up as * at 0, Alpha at 1
        // and Zeta at 2, and AnyField becomes 0.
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

// An exact name wins over the "*" field, which serves as the fallback; null means the owner has
// neither. Owner must be a valid index, so a -1 from FindOwner has to be handled before the call.
// The pointer refers into the owner's fields and does not outlast a new load.
const TSchemaField *TSchema::FindField(int Owner, std::string_view Name) const
{
    const TSchemaOwner &Table = FOwners[static_cast<std::size_t>(Owner)];
    int Index = Find(FFieldIndex[static_cast<std::size_t>(Owner)], Name);
    if (Index < 0)
        Index = Table.AnyField;
    return Index < 0 ? nullptr : &Table.Fields[static_cast<std::size_t>(Index)];
}

// Owner must be valid here too; -1 means that Key opens no nested block in this owner.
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
    // Sorted so that the result does not depend on the map's own order.
    std::sort(Keys.begin(), Keys.end());
    return Keys;
}

// Modules share the owner table with other owners, so a name FindOwner accepts still gives -1 here
// unless it is marked as a module.
int TSchema::FindModule(std::string_view Name) const
{
    const int Owner = Find(FOwnerIndex, Name);
    return Owner >= 0 && FOwners[static_cast<std::size_t>(Owner)].IsModule ? Owner : -1;
}

// Keys are compared with exact case. Any other key gives 0, which no mask test can match, so
// ModuleClassesFor then returns an empty list.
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
    // ModuleKeys is a bit mask, so one class may be listed under several keys.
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
    // The upper-case copy lives on the stack, so a lookup needs no allocation for it. A value of
    // 128 bytes still fits; a longer one is answered with false without a search.
    char Buffer[128];
    if (Value.size() > sizeof Buffer)
        return false;
    for (std::size_t Index = 0; Index < Value.size(); ++Index)
    {
        const char Byte = Value[Index];
        // Only ASCII letters change, so "usa_1" is looked up as "USA_1" whatever the locale.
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
    // The prefix comparison respects case. A name shorter than the prefix is no error: substr
    // gives what there is, so "AB" simply differs from the prefix "ABC".
    for (const std::string &Prefix : FTypes[static_cast<std::size_t>(Type)].GeneratedPrefixes)
        if (Name.substr(0, Prefix.size()) == Prefix)
            return true;
    return false;
}
