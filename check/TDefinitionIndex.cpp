/*
 * Keeps, for each definition type and name, the list of places that define it, and uses these
 * lists to report unresolved references and repeated definitions. Each definition is entered
 * twice, under its exact name and under its upper-case name, so that a name differing just in case
 * can be told from a missing one. The lists hold slot and definition numbers; the details are read
 * through FFiles, which points to facts owned by the caller. Those facts must therefore stay alive
 * and unchanged while their slot is in use. Add, Replace and Remove keep the lists in reading
 * order, on which the lookups in Resolve depend.
 */
#include "check/TDefinitionIndex.h"

#include "platform/CodePage.h"
#include "check/SpellingHint.h"

#include <algorithm>

namespace
{

std::string Quoted(std::string_view Text)
{
    return "'" + std::string(Text) + "'";
}

// Files first by slot, then definitions by their number in the file: slot 1, definition 9 comes
// before slot 2, definition 0. Every list of entries is sorted this way, and the binary searches
// below rely on it.
bool InReadingOrder(const TDefinitionIndex::TEntry &A, const TDefinitionIndex::TEntry &B)
{
    return A.Slot != B.Slot ? A.Slot < B.Slot : A.Definition < B.Definition;
}

} // namespace

// The type takes a fixed two bytes, low byte first, so type 258 starts the key with the bytes 2
// and 1. The fixed width lets NamesOf cut the name out again. Types must stay below 65536, or two
// of them would share keys.
std::string TDefinitionIndex::Key(int Type, std::string_view Name, bool Fold)
{
    std::string Key;
    Key.reserve(Name.size() + 2);
    Key.push_back(static_cast<char>(Type & 0xff));
    Key.push_back(static_cast<char>((Type >> 8) & 0xff));
    for (const char Byte : Name)
        Key.push_back(Fold ? static_cast<char>(CodePage::ToUpper(static_cast<unsigned char>(Byte))) : Byte);
    return Key;
}

void TDefinitionIndex::Insert(std::vector<TEntry> &Entries, TEntry Entry)
{
    // Files added in slot order take the cheap path of appending. The search is for a slot filled
    // again later, as when slot 1 joins a list that already holds slots 0 and 2.
    if (Entries.empty() || InReadingOrder(Entries.back(), Entry))
        Entries.push_back(Entry);
    else
        Entries.insert(std::upper_bound(Entries.begin(), Entries.end(), Entry, InReadingOrder), Entry);
}

// Stores the address of Facts, not a copy. Slot must not be negative.
void TDefinitionIndex::Add(int Slot, const TFileFacts &Facts)
{
    if (static_cast<std::size_t>(Slot) >= FFiles.size())
        FFiles.resize(static_cast<std::size_t>(Slot) + 1, nullptr);
    // Remove finds the old entries by the names in the old facts, so those must still be intact at
    // this point.
    if (FFiles[static_cast<std::size_t>(Slot)] != nullptr)
        Remove(Slot);
    FFiles[static_cast<std::size_t>(Slot)] = &Facts;
    for (std::size_t Index = 0; Index < Facts.Definitions.size(); ++Index)
    {
        const TFactDefinition &Definition = Facts.Definitions[Index];
        // Definitions without a name or a known type are never indexed. Remove, Replace and
        // CheckRedefinition apply the same test, and the four must agree.
        if (Definition.NameLength == 0 || Definition.Type < 0)
            continue;
        const TEntry Entry{Slot, static_cast<int>(Index)};
        Insert(FWithCase[Key(Definition.Type, Facts.Name(Definition), false)], Entry);
        Insert(FWithoutCase[Key(Definition.Type, Facts.Name(Definition), true)], Entry);
    }
    FNamesStale = true;
}

void TDefinitionIndex::Remove(int Slot)
{
    const TFileFacts *Facts = this->Facts(Slot);
    if (Facts == nullptr)
        return;
    // Entries are in reading order: the slot's are one run, found by halving, so that a
    // name the file defines many times costs no more than once.
    const auto BySlot = [](const TEntry &Entry, int Wanted) { return Entry.Slot < Wanted; };
    const auto SlotBefore = [](int Wanted, const TEntry &Entry) { return Wanted < Entry.Slot; };
    for (const TFactDefinition &Definition : Facts->Definitions)
    {
        if (Definition.NameLength == 0 || Definition.Type < 0)
            continue;
        for (const bool Fold : {false, true})
        {
            TMap &Map = Fold ? FWithoutCase : FWithCase;
            const auto Found = Map.find(Key(Definition.Type, Facts->Name(Definition), Fold));
            // Normal for a name the file defines twice: the first round took out the slot's whole
            // run and perhaps the list with it.
            if (Found == Map.end())
                continue;
            std::vector<TEntry> &Entries = Found->second;
            const auto From = std::lower_bound(Entries.begin(), Entries.end(), Slot, BySlot);
            Entries.erase(From, std::upper_bound(From, Entries.end(), Slot, SlotBefore));
            // An empty list must not stay in the map: NamesOf and ResolveReference take the front
            // entry of a list without asking whether there is one.
            if (Entries.empty())
                Map.erase(Found);
        }
    }
    FFiles[static_cast<std::size_t>(Slot)] = nullptr;
    // FNames holds views into the keys of FWithCase. Once a key is erased its view dangles, so the
    // flag must be set before anyone asks for names again.
    FNamesStale = true;
}

// Old and new facts are compared with each other, so the new ones must be a separate object and
// the old ones still alive. An empty slot, or another number of definitions, goes the long way
// through Add, since the numbers in the entries would no longer match.
void TDefinitionIndex::Replace(int Slot, const TFileFacts &Facts)
{
    const TFileFacts *Old = this->Facts(Slot);
    if (Old == nullptr || Old->Definitions.size() != Facts.Definitions.size())
    {
        Add(Slot, Facts);
        return;
    }
    // As many definitions as before (an edit in a block, or in a name): only those whose
    // type or name changed leave their lists and join others; the rest keep their places.
    std::vector<int> Changed;
    for (std::size_t Index = 0; Index < Facts.Definitions.size(); ++Index)
    {
        const TFactDefinition &Was = Old->Definitions[Index];
        const TFactDefinition &Is = Facts.Definitions[Index];
        // Compares the spelling with its case, so a change from Tank to TANK counts. The entry
        // then leaves and rejoins the same upper-case list, but moves to another exact one.
        if (Was.Type != Is.Type || Old->Name(Was) != Facts.Name(Is))
            Changed.push_back(static_cast<int>(Index));
    }
    for (const int Index : Changed)
    {
        const TFactDefinition &Definition = Old->Definitions[static_cast<std::size_t>(Index)];
        if (Definition.NameLength == 0 || Definition.Type < 0)
            continue;
        const TEntry Entry{Slot, Index};
        for (const bool Fold : {false, true})
        {
            TMap &Map = Fold ? FWithoutCase : FWithCase;
            const auto Found = Map.find(Key(Definition.Type, Old->Name(Definition), Fold));
            if (Found == Map.end())
                continue;
            std::vector<TEntry> &Entries = Found->second;
            // Takes out this one entry and not the slot's run as Remove does, because other
            // definitions of the same name in the file may be unchanged.
            const auto At = std::lower_bound(Entries.begin(), Entries.end(), Entry, InReadingOrder);
            if (At != Entries.end() && At->Slot == Slot && At->Definition == Index)
                Entries.erase(At);
            if (Entries.empty())
                Map.erase(Found);
        }
    }
    // Needed even when no name changed: line numbers and references are read through this pointer,
    // and the caller may now let go of the old facts.
    FFiles[static_cast<std::size_t>(Slot)] = &Facts;
    for (const int Index : Changed)
    {
        const TFactDefinition &Definition = Facts.Definitions[static_cast<std::size_t>(Index)];
        if (Definition.NameLength == 0 || Definition.Type < 0)
            continue;
        const TEntry Entry{Slot, Index};
        Insert(FWithCase[Key(Definition.Type, Facts.Name(Definition), false)], Entry);
        Insert(FWithoutCase[Key(Definition.Type, Facts.Name(Definition), true)], Entry);
    }
    // With no change the map keys are the same, and the cached names point to those keys rather
    // than to the facts, so they stay valid.
    if (!Changed.empty())
        FNamesStale = true;
    FHintComparisonsLeft = FHintComparisons; // as after any other change of a file
}

// Null for a negative slot, one past the end, and one that is empty or was removed.
const TFileFacts *TDefinitionIndex::Facts(int Slot) const
{
    return Slot >= 0 && static_cast<std::size_t>(Slot) < FFiles.size() ? FFiles[static_cast<std::size_t>(Slot)]
                                                                       : nullptr;
}

// Gives null, not an empty list, for an unknown name. The pointer holds until the index next
// changes.
const std::vector<TDefinitionIndex::TEntry> *TDefinitionIndex::WithCase(int Type, std::string_view Name) const
{
    const auto Found = FWithCase.find(Key(Type, Name, false));
    return Found == FWithCase.end() ? nullptr : &Found->second;
}

const std::vector<TDefinitionIndex::TEntry> *TDefinitionIndex::WithoutCase(int Type, std::string_view Name) const
{
    const auto Found = FWithoutCase.find(Key(Type, Name, true));
    return Found == FWithoutCase.end() ? nullptr : &Found->second;
}

// Rebuilds the names of all types at once on the first request after a change. Although const, it
// rewrites cached members, so calls on one index must not overlap between threads. Type must be a
// valid definition type, as it is used as a subscript.
const std::vector<std::string_view> &TDefinitionIndex::NamesOf(int Type) const
{
    if (FNamesStale)
    {
        FNames.assign(static_cast<std::size_t>(FSchema.DefinitionTypeCount()), {});
        for (const auto &[Key, Entries] : FWithCase)
        {
            // Any entry of the list would do, since all share the type. A name defined in ten
            // places is thus listed once.
            const TEntry &Entry = Entries.front();
            const TFileFacts &File = *FFiles[static_cast<std::size_t>(Entry.Slot)];
            const TFactDefinition &Definition = File.Definitions[static_cast<std::size_t>(Entry.Definition)];
            // The key is the type's two bytes, then the name as written.
            FNames[static_cast<std::size_t>(Definition.Type)].push_back(std::string_view(Key).substr(2));
        }
        FNamesStale = false;
        FHintComparisonsLeft = FHintComparisons;
    }
    return FNames[static_cast<std::size_t>(Type)];
}

// Appends references first and redefinitions after them, not sorted by line; ordering is left to
// the caller.
void TDefinitionIndex::Resolve(int Slot, const TWhere &Where, std::vector<TDiagnostic> &Out) const
{
    const TFileFacts *Facts = this->Facts(Slot);
    if (Facts == nullptr)
        return;
    for (const TFactReference &Reference : Facts->References)
        ResolveReference(Slot, *Facts, Reference, Where, Out);
    for (std::size_t Index = 0; Index < Facts->Definitions.size(); ++Index)
        CheckRedefinition(Slot, *Facts, Index, Where, Out);
}

std::string TDefinitionIndex::Place(const TEntry &Entry, const TWhere &Where) const
{
    const TFileFacts &File = *FFiles[static_cast<std::size_t>(Entry.Slot)];
    return Where(Entry.Slot) + ":" + std::to_string(File.Definitions[static_cast<std::size_t>(Entry.Definition)].Line);
}

// Tries the cases from best to worst: a generated name, an exact match, a match apart from case,
// no match. The first two normally give no finding; an exact match does when the reference is
// looked up at once and the definition comes later.
void TDefinitionIndex::ResolveReference(int Slot, const TFileFacts &Facts, const TFactReference &Reference,
                                        const TWhere &Where, std::vector<TDiagnostic> &Out) const
{
    const std::string_view Name = Facts.Name(Reference);
    const TDefinitionType &Type = FSchema.DefinitionType(Reference.Type);
    if (FSchema.IsGenerated(Reference.Type, Name))
        return;
    if (const std::vector<TEntry> *Found = WithCase(Reference.Type, Name))
    {
        // Looked up as the line is read: only what was read before counts.
        const auto Before = [&](const TEntry &Entry) {
            return Entry.Slot < Slot ||
                   (Entry.Slot == Slot &&
                    Facts.Definitions[static_cast<std::size_t>(Entry.Definition)].Line < Reference.Line);
        };
        if (!Reference.AtOnce || Before(Found->front()))
            return;
        Out.push_back(TDiagnostic{Reference.Line, Reference.Column, Reference.EndColumn,
                                  Type.UnresolvedIsError ? TSeverity::svError : TSeverity::svWarning,
                                  TDiagnosticCode::dcUnresolvedReference,
                                  Type.Name + " " + Quoted(Name) + " is defined only later (" +
                                      Place(Found->front(), Where) + "); the game looks it up as it reads this line"});
        return;
    }
    const std::vector<TEntry> *Other = WithoutCase(Reference.Type, Name);
    if (Other != nullptr && Type.NoCase)
        return;
    TDiagnostic Diagnostic{Reference.Line,
                           Reference.Column,
                           Reference.EndColumn,
                           Type.UnresolvedIsError ? TSeverity::svError : TSeverity::svWarning,
                           TDiagnosticCode::dcUnresolvedReference,
                           {}};
    // Types that ignore case have returned by now, so a match here means the spelling differs for
    // a type that minds it.
    if (Other != nullptr)
    {
        const TEntry &Entry = Other->front();
        const TFileFacts &File = *FFiles[static_cast<std::size_t>(Entry.Slot)];
        Diagnostic.Code = TDiagnosticCode::dcReferenceCase;
        Diagnostic.Message = Type.Name + " " + Quoted(Name) + " is defined only as " +
                             Quoted(File.Name(File.Definitions[static_cast<std::size_t>(Entry.Definition)])) + " (" +
                             Place(Entry, Where) + "); the game compares these names with their case";
    }
    else
    {
        // NamesOf must run before the budget is read, because a rebuild refills
        // FHintComparisonsLeft.
        const std::vector<std::string_view> &Names = NamesOf(Reference.Type);
        std::string Near;
        // A hint costs one comparison per name of the type, and the budget bounds the total when
        // many references fail. With 1000 left and 600 names, the first failure gets a hint and
        // leaves 400; the next one of that type is reported without a hint.
        if (Names.size() <= FHintComparisonsLeft)
        {
            FHintComparisonsLeft -= Names.size();
            Near = NearestName(Name, Names);
        }
        Diagnostic.Message = "no " + Type.Name + " named " + Quoted(Name) + " is defined" +
                             (Near.empty() ? std::string() : " (did you mean " + Quoted(Near) + "?)");
    }
    Out.push_back(std::move(Diagnostic));
}

// Looks for the definition just before this one in the list of its name, so the first definition
// of a name yields nothing and each later one yields at most one finding.
void TDefinitionIndex::CheckRedefinition(int Slot, const TFileFacts &Facts, std::size_t Index, const TWhere &Where,
                                         std::vector<TDiagnostic> &Out) const
{
    const TFactDefinition &Definition = Facts.Definitions[Index];
    if (Definition.NameLength == 0 || Definition.Type < 0)
        return;
    const TDefinitionType &Type = FSchema.DefinitionType(Definition.Type);
    const std::vector<TEntry> *Same = Type.NoCase ? WithoutCase(Definition.Type, Facts.Name(Definition))
                                                  : WithCase(Definition.Type, Facts.Name(Definition));
    if (Same == nullptr)
        return;
    const TEntry This{Slot, static_cast<int>(Index)};
    // Finds this definition's own entry. With entries (0,4), (2,1) and (2,7), checking (2,7) stops
    // at the third, and Earlier is (2,1). At the beginning there is nothing earlier; at the end or
    // on another entry, this definition is not in the list.
    const auto Found = std::lower_bound(Same->begin(), Same->end(), This, InReadingOrder);
    if (Found == Same->begin() || Found == Same->end() || Found->Slot != This.Slot ||
        Found->Definition != This.Definition)
        return;
    const TEntry &Earlier = *(Found - 1);
    const TSchemaBlock &Block = FSchema.Block(Definition.Block);
    // A map file read in override mode is expected to redefine such blocks, so not even a note is
    // given.
    if (Facts.MapOverride && Block.Overridable)
        return;
    // Starts as a dcOverrides note, which replacing and merging keep; the other two cases raise
    // the severity and change the code.
    TDiagnostic Diagnostic{
        Definition.Line, Definition.Column, Definition.EndColumn, TSeverity::svNote, TDiagnosticCode::dcOverrides, {}};
    const std::string What = Block.Keyword + " " + Quoted(Facts.Name(Definition));
    switch (Type.Redefinition)
    {
    case TRedefinition::rdReplace:
        Diagnostic.Message = What + " replaces the definition at " + Place(Earlier, Where);
        break;
    case TRedefinition::rdMerge:
        Diagnostic.Message = What + " adds to the definition at " + Place(Earlier, Where);
        break;
    case TRedefinition::rdWarning:
        Diagnostic.Severity = TSeverity::svWarning;
        Diagnostic.Code = TDiagnosticCode::dcDuplicateDefinition;
        Diagnostic.Message = What + " is defined again (first at " + Place(Earlier, Where) +
                             "); the game reads the second into the first";
        break;
    case TRedefinition::rdError:
        Diagnostic.Severity = TSeverity::svError;
        Diagnostic.Code = TDiagnosticCode::dcDuplicateDefinition;
        Diagnostic.Message =
            What + " is defined again (first at " + Place(Earlier, Where) + "); the game stops loading";
        break;
    }
    Out.push_back(std::move(Diagnostic));
}
