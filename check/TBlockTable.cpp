/*
 * Loads the rules that say which keywords open blocks and which are fields inside them, and
 * answers questions about them by type index. LoadFromFile passes its lines to LoadFromLines,
 * which fills a separate table, checks it as a whole, sorts the child lists, builds the hash
 * lookup and only then replaces this object, so a bad table leaves the old one unchanged. Find
 * turns a word into an index without regard to ASCII case. Opens and IsField take such indexes and
 * search the sorted lists.
 */
#include "TBlockTable.h"

#include "TLineList.h"
#include "TextLimits.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

const char *const TBlockTable::FileName = "Blocks.dat";

namespace
{

// Only A to Z change, whatever the locale; bytes from 128 up stay as they are.
char AsciiLower(char Byte)
{
    return Byte >= 'A' && Byte <= 'Z' ? static_cast<char>(Byte - 'A' + 'a') : Byte;
}

std::string LowerKey(std::string_view Word)
{
    std::string Key(Word);
    std::transform(Key.begin(), Key.end(), Key.begin(), AsciiLower);
    return Key;
}

// The words of a rule line: split at blanks and tabs, up to a ';'.
std::vector<std::string_view> RuleWords(std::string_view Line)
{
    // The words are views into Line and last only as long as its text. "block Object named;x"
    // gives block, Object and named: a ';' ends a word even with no blank before it.
    std::vector<std::string_view> Words;
    std::size_t Pos = 0;
    while (Pos < Line.size() && Line[Pos] != ';')
    {
        if (Line[Pos] == ' ' || Line[Pos] == '\t')
        {
            ++Pos;
            continue;
        }
        const std::size_t Start = Pos;
        while (Pos < Line.size() && Line[Pos] != ' ' && Line[Pos] != '\t' && Line[Pos] != ';')
            ++Pos;
        Words.push_back(Line.substr(Start, Pos - Start));
    }
    return Words;
}

// Control bytes such as a carriage return are refused here, since RuleWords does not split at
// them. The cast keeps bytes from 128 up from counting as negative and so as below 32.
bool ValidKeyword(std::string_view Word)
{
    return !Word.empty() && std::none_of(Word.begin(), Word.end(), [](char Byte) {
        return Byte == '=' || static_cast<unsigned char>(Byte) <= 32;
    });
}

} // namespace

void TBlockTable::LoadFromFile(const std::string &Path)
{
    TLineList Lines;
    try
    {
        Lines.LoadFromFile(Path);
    }
    catch (const EStreamError &Error)
    {
        std::string Text = Error.Message();
        // The path is added only where the message does not already contain it.
        if (!Error.Path().empty() && Text.find(Error.Path()) == std::string::npos)
            Text += ": " + Error.Path();
        throw EBlockTable(Error.Reason().empty() ? Text : Text + ": " + Error.Reason());
    }
    catch (const ETextLimit &Error)
    {
        throw EBlockTable(Error.Message());
    }
    // Views do not own their text, so Lines has to stay alive until LoadFromLines returns.
    std::vector<std::string_view> Views;
    Views.reserve(static_cast<std::size_t>(Lines.GetCount()));
    for (int Index = 0; Index < Lines.GetCount(); ++Index)
        Views.push_back(Lines.Get(Index));
    LoadFromLines(Views, Path);
}

namespace
{

// One rule pair (BLOCK, KEY) of an in or fields rule, as a hash key.
std::uint64_t PairKey(bool Fields, int Parent, int Child)
{
    // Bit 63 holds the kind of rule, the parent starts at bit 31 and the child fills the bits
    // below, so different pairs get different keys as long as no index is negative. For an in rule
    // with parent 2 and child 5 the key is 2 * 2147483648 + 5 = 4294967301.
    return (std::uint64_t{Fields} << 63) | (static_cast<std::uint64_t>(Parent) << 31) |
           static_cast<std::uint64_t>(Child);
}

} // namespace

void TBlockTable::LoadFromLines(const std::vector<std::string_view> &Lines, const std::string &Source)
{
    TBlockTable Table;
    // Each pair once, with the line of its first rule: a table of many rules loads in
    // time linear in its size.
    std::unordered_map<std::uint64_t, std::size_t> PairLines;
    bool HasBlock = false;
    for (std::size_t Index = 0; Index < Lines.size(); ++Index)
    {
        const std::vector<std::string_view> Words = RuleWords(Lines[Index]);
        if (Words.empty())
            continue;
        // Fail always throws, so code after a call to it may rely on the test before; Value, for
        // one, is set wherever it is used. Lines are counted from 1 in messages.
        const auto Fail = [&](const std::string &Reason) {
            throw EBlockTable(Source + ":" + std::to_string(Index + 1) + ": " + Reason);
        };
        for (std::string_view Word : Words)
            if (!ValidKeyword(Word))
                Fail("'" + std::string(Word) + "' is no keyword");
        const std::string Directive = LowerKey(Words[0]);
        if (Directive == "block")
        {
            if (Words.size() != 3)
                Fail("expected: block KEYWORD named|unnamed|line");
            const std::string Naming = LowerKey(Words[2]);
            TBlockNaming Value;
            if (Naming == "named")
                Value = TBlockNaming::bnNamed;
            else if (Naming == "unnamed")
                Value = TBlockNaming::bnUnnamed;
            else if (Naming == "line")
                Value = TBlockNaming::bnLine;
            else
                Fail("'" + std::string(Words[2]) + "' is not named, unnamed or line");
            TBlockType &Type = Table.FTypes[static_cast<std::size_t>(Table.AddType(Words[1]))];
            // An earlier in or fields rule may have added the type already, but with TopLevel
            // false. Only a second block rule trips this test, so rules can come in any order.
            if (Type.TopLevel)
                Fail("block " + std::string(Words[1]) + " is given twice");
            Type.TopLevel = true;
            Type.Naming = Value;
            HasBlock = true;
        }
        else if (Directive == "in" || Directive == "fields")
        {
            if (Words.size() < 3)
                Fail("expected: " + Directive + " BLOCK KEY...");
            const int Parent = Table.AddType(Words[1]);
            const bool Fields = Directive == "fields";
            for (std::size_t Key = 2; Key < Words.size(); ++Key)
            {
                const int Child = Table.AddType(Words[Key]);
                // A repeated pair is skipped: the child lists stay free of duplicates, and the
                // line of the first rule is the one remembered.
                if (!PairLines.try_emplace(PairKey(Fields, Parent, Child), Index + 1).second)
                    continue;
                // Taken only after AddType for the child, which may grow FTypes and move its
                // elements; a reference taken before would dangle.
                TBlockType &Type = Table.FTypes[static_cast<std::size_t>(Parent)];
                (Fields ? Type.Fields : Type.Opens).push_back(Child);
            }
        }
        else
            Fail("unknown rule '" + std::string(Words[0]) + "' (expected block, in or fields)");
    }
    if (!HasBlock)
        throw EBlockTable(Source + ": no block rule (expected: block KEYWORD named|unnamed|line)");
    // A rule for a block that nothing opens, or a field that opens nothing, is a
    // misspelling that would silently do nothing.
    std::vector<bool> Reachable(Table.FTypes.size());
    // Looking one step up is enough, although an opener may itself be opened by nothing: that
    // opener is then refused on its own account, and types that only open each other are left to
    // RefuseNestingCycle.
    for (std::size_t Index = 0; Index < Table.FTypes.size(); ++Index)
    {
        Reachable[Index] = Reachable[Index] || Table.FTypes[Index].TopLevel;
        for (int Child : Table.FTypes[Index].Opens)
            Reachable[static_cast<std::size_t>(Child)] = true;
    }
    // A key that stands only in fields rules is refused too, as Fields marks nothing reachable.
    for (std::size_t Index = 0; Index < Table.FTypes.size(); ++Index)
        if (!Reachable[Index])
            throw EBlockTable(Source + ": '" + Table.FTypes[Index].Keyword +
                              "' has a rule but is no block and no key of an in rule");
    Table.RefuseNestingCycle(PairLines, Source);
    for (TBlockType &Type : Table.FTypes)
    {
        // Opens and IsField use binary_search, which needs sorted lists.
        std::sort(Type.Opens.begin(), Type.Opens.end());
        std::sort(Type.Fields.begin(), Type.Fields.end());
    }
    Table.BuildLookup();
    *this = std::move(Table);
}

// Each type is entered once and each in rule followed once, so the time grows linearly with the
// table. Throws at the first cycle met and changes nothing in the table.
void TBlockTable::RefuseNestingCycle(const std::unordered_map<std::uint64_t, std::size_t> &PairLines,
                                     const std::string &Source) const
{
    // Depth-first through the in rules, without recursion (a chain of rules may be as
    // long as the table): a key met again while its own walk is on the way is a cycle.
    enum TState : unsigned char
    {
        sNew,
        sOnPath,
        sDone
    };
    std::vector<TState> State(FTypes.size(), sNew);
    std::vector<std::pair<int, std::size_t>> Path; // type, its next child to visit
    for (std::size_t Start = 0; Start < FTypes.size(); ++Start)
    {
        if (State[Start] != sNew)
            continue;
        State[Start] = sOnPath;
        Path.emplace_back(static_cast<int>(Start), 0);
        while (!Path.empty())
        {
            // These are references into Path, so Next++ below updates the stored position. They
            // must not be used after emplace_back, which may move the elements.
            auto &[Parent, Next] = Path.back();
            const std::vector<int> &Opens = FTypes[static_cast<std::size_t>(Parent)].Opens;
            if (Next == Opens.size())
            {
                // A finished type is not walked again. Meeting it under a second parent is a
                // shared block, not a cycle.
                State[static_cast<std::size_t>(Parent)] = sDone;
                Path.pop_back();
                continue;
            }
            const int Child = Opens[Next++];
            if (State[static_cast<std::size_t>(Child)] == sNew)
            {
                State[static_cast<std::size_t>(Child)] = sOnPath;
                Path.emplace_back(Child, 0);
            }
            else if (State[static_cast<std::size_t>(Child)] == sOnPath)
            {
                // The line reported is that of the rule closing the loop. With "in A B" and "in B
                // A" the walk goes from A to B and meets A again, giving "'A' nests in itself
                // through 'B'" at the second rule. The key is present because LoadFromLines
                // records it together with the child.
                const std::size_t Line = PairLines.at(PairKey(false, Parent, Child));
                std::string Text = Source + ":" + std::to_string(Line) + ": '" +
                                   FTypes[static_cast<std::size_t>(Child)].Keyword + "' nests in itself";
                if (Child != Parent)
                    Text += " through '" + FTypes[static_cast<std::size_t>(Parent)].Keyword + "'";
                throw EBlockTable(Text);
            }
        }
    }
}

int TBlockTable::AddType(std::string_view Keyword)
{
    // The index offered is the position push_back fills next. A known keyword keeps its entry, so
    // the spelling seen first is the one shown later, while the lower-case key makes other
    // spellings find it. A new type is no top-level block until a block rule says so.
    const auto [Place, Added] = FIndex.try_emplace(LowerKey(Keyword), static_cast<int>(FTypes.size()));
    if (Added)
        FTypes.push_back(TBlockType{std::string(Keyword), false, TBlockNaming::bnUnnamed, {}, {}});
    return Place->second;
}

namespace
{

// FNV-1a over the ASCII lower case of the bytes.
std::uint64_t LowerHash(std::string_view Word)
{
    std::uint64_t Hash = 1469598103934665603ull;
    for (char Byte : Word)
    {
        Hash ^= static_cast<unsigned char>(AsciiLower(Byte));
        Hash *= 1099511628211ull;
    }
    return Hash;
}

} // namespace

// The table size is a power of two, so a mask can replace the division, and at least four times
// the number of types: 4 types get 16 slots, 5 get 32. The slots left empty are what ends the
// probing loops here and in Find.
void TBlockTable::BuildLookup()
{
    std::size_t Size = 16;
    while (Size < FTypes.size() * 4)
        Size *= 2;
    FSlots.assign(Size, TSlot{});
    FLowerKeys.clear();
    std::fill(std::begin(FFirstByteLengths), std::end(FFirstByteLengths), 0);
    std::fill(std::begin(FLastByteLengths), std::end(FLastByteLengths), 0);
    for (std::size_t Type = 0; Type < FTypes.size(); ++Type)
    {
        FLowerKeys.push_back(LowerKey(FTypes[Type].Keyword));
        const std::string &Key = FLowerKeys.back();
        // Bit n under a byte says that some keyword of n bytes starts, or ends, with it. Lengths
        // from 64 up have no bit, and Find leaves out the filter for them. front() and back() need
        // a non-empty key, which ValidKeyword ensures.
        if (Key.size() < 64)
        {
            FFirstByteLengths[static_cast<unsigned char>(Key.front())] |= std::uint64_t{1} << Key.size();
            FLastByteLengths[static_cast<unsigned char>(Key.back())] |= std::uint64_t{1} << Key.size();
        }
        const std::uint64_t Hash = LowerHash(FTypes[Type].Keyword);
        std::size_t Slot = Hash & (Size - 1);
        // A taken slot sends the entry on to the next free one, wrapping at the end. No key comes
        // twice, since AddType keeps one type per lower-case keyword.
        while (FSlots[Slot].Type >= 0)
            Slot = (Slot + 1) & (Size - 1);
        FSlots[Slot] = TSlot{Hash, static_cast<int>(Type)};
    }
}

int TBlockTable::Find(std::string_view Word) const
{
    if (Word.empty() || FSlots.empty())
        return -1;
    // Turns away most unknown words without hashing. With Object as the only keyword, "Objet"
    // fails because bit 5 is not set under 'o'. Passing proves nothing, as the bits may come from
    // different keywords, so the full comparison still follows.
    if (Word.size() < 64 && (FFirstByteLengths[static_cast<unsigned char>(AsciiLower(Word.front()))] &
                             FLastByteLengths[static_cast<unsigned char>(AsciiLower(Word.back()))] &
                             (std::uint64_t{1} << Word.size())) == 0)
        return -1;
    const std::uint64_t Hash = LowerHash(Word);
    const std::size_t Mask = FSlots.size() - 1;
    // Follows the same path as the insertion. Slots are never freed singly, so the first empty one
    // proves that the word is absent.
    for (std::size_t Slot = Hash & Mask; FSlots[Slot].Type >= 0; Slot = (Slot + 1) & Mask)
    {
        if (FSlots[Slot].Hash != Hash)
            continue;
        const std::string &Key = FLowerKeys[static_cast<std::size_t>(FSlots[Slot].Type)];
        // Different words can share a hash, so the bytes decide. Key is in lower case already;
        // only Word's bytes need folding.
        if (Key.size() == Word.size() &&
            std::equal(Key.begin(), Key.end(), Word.begin(), [](char A, char B) { return A == AsciiLower(B); }))
            return FSlots[Slot].Type;
    }
    return -1;
}

bool TBlockTable::Opens(int Parent, int Key) const
{
    // Find's -1 may be passed straight in and gives false. Other values of Parent must be indexes
    // from this table.
    if (Parent < 0 || Key < 0)
        return false;
    const std::vector<int> &Opens = FTypes[static_cast<std::size_t>(Parent)].Opens;
    return std::binary_search(Opens.begin(), Opens.end(), Key);
}

// A pair may be in both lists, as in and fields rules are recorded separately, so this can be true
// together with Opens.
bool TBlockTable::IsField(int Parent, int Key) const
{
    if (Parent < 0 || Key < 0)
        return false;
    const std::vector<int> &Fields = FTypes[static_cast<std::size_t>(Parent)].Fields;
    return std::binary_search(Fields.begin(), Fields.end(), Key);
}

// The order is that in which the keywords first appear in a rule of any kind, spelled as they were
// there.
std::vector<std::string> TBlockTable::TopLevelKeywords() const
{
    std::vector<std::string> Keywords;
    for (const TBlockType &Type : FTypes)
        if (Type.TopLevel)
            Keywords.push_back(Type.Keyword);
    return Keywords;
}

std::string TBlockTable::PathBesideExecutable()
{
    std::error_code Error;
    // On Linux this link leads to the running program, so the result does not depend on the
    // current folder. If it cannot be read the path is empty; whether the table file exists is not
    // tested here.
    const std::filesystem::path Executable = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (Error || Executable.empty())
        return {};
    return (Executable.parent_path() / FileName).string();
}
