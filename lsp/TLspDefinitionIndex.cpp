/*
 * Maps definition names to the places that define them, across files known by a small number.
 * SetDefinitions puts a file's definitions into the lists of FByName, and Find and ForEachName
 * read those lists. An entry there is a pair of file and index into that file's Definitions, so
 * both sides must change together. A list that becomes empty is erased with its key.
 */
#include "lsp/TLspDefinitionIndex.h"

#include "platform/CodePage.h"

#include <algorithm>

// "Tank" and "TANK" share one key, so a lookup by name ignores case; a caller that needs the case
// must compare the names itself.
std::string LspNameKey(std::string_view Name)
{
    return CodePage::UpperCase(Name);
}

// An id is the file's place in FFiles. Drop leaves the entry there, so a path keeps its id even
// while the file is gone.
int TLspDefinitionIndex::FileId(const std::string &Path)
{
    const auto [Found, Added] = FFileIds.try_emplace(Path, static_cast<int>(FFiles.size()));
    if (Added)
        FFiles.push_back(TFile{Path, false, {}});
    return Found->second;
}

// Unlike FileId, does not add an unknown path but gives -1.
int TLspDefinitionIndex::FindFile(const std::string &Path) const
{
    const auto Found = FFileIds.find(Path);
    return Found == FFileIds.end() ? -1 : Found->second;
}

// The file's own names lead to the lists that mention it, so Definitions is cleared last.
void TLspDefinitionIndex::Drop(int File)
{
    TFile &Entry = FFiles[static_cast<std::size_t>(File)];
    for (const TLspDefinition &Definition : Entry.Definitions)
    {
        const auto Found = FByName.find(LspNameKey(Definition.Name));
        // Nameless definitions have no list, and a name defined twice in the file may have lost
        // its list on the first pass.
        if (Found == FByName.end())
            continue;
        std::erase_if(Found->second, [File](const TLspDefinitionRef &Ref) { return Ref.File == File; });
        if (Found->second.empty())
            FByName.erase(Found);
    }
    Entry.Definitions.clear();
    Entry.Present = false;
}

void TLspDefinitionIndex::SetDefinitions(int File, std::vector<TLspDefinition> Definitions)
{
    TFile &Known = FFiles[static_cast<std::size_t>(File)];
    if (Known.Present && Known.Definitions.size() == Definitions.size())
    {
        // As many as before: only the definitions whose name changed move between lists.
        for (std::size_t Index = 0; Index < Definitions.size(); ++Index)
        {
            // Going from names A, B to A, C moves only the entry with index 1. The others stay
            // valid because their indexes are unchanged.
            const std::string &Was = Known.Definitions[Index].Name;
            const std::string &Is = Definitions[Index].Name;
            if (Was == Is)
                continue;
            const TLspDefinitionRef Ref{File, static_cast<int>(Index)};
            if (!Was.empty())
            {
                const auto Found = FByName.find(LspNameKey(Was));
                if (Found != FByName.end())
                {
                    std::erase_if(Found->second, [&](const TLspDefinitionRef &Each) {
                        return Each.File == Ref.File && Each.Index == Ref.Index;
                    });
                    if (Found->second.empty())
                        FByName.erase(Found);
                }
            }
            if (!Is.empty())
                Insert(FByName[LspNameKey(Is)], Ref);
        }
        // Moved in after the loop, which still reads the old names; new lines and columns arrive
        // with it.
        Known.Definitions = std::move(Definitions);
        return;
    }
    // With another count the indexes no longer match, so the file's entries are all removed and
    // added again.
    Drop(File);
    TFile &Entry = FFiles[static_cast<std::size_t>(File)];
    Entry.Definitions = std::move(Definitions);
    Entry.Present = true;
    for (std::size_t Index = 0; Index < Entry.Definitions.size(); ++Index)
    {
        if (Entry.Definitions[Index].Name.empty())
            continue;
        Insert(FByName[LspNameKey(Entry.Definitions[Index].Name)], TLspDefinitionRef{File, static_cast<int>(Index)});
    }
}

// With entries (0, 2) and (3, 0), the entry (1, 5) goes between them. Callers remove an old entry
// first, as duplicates are not looked for.
void TLspDefinitionIndex::Insert(std::vector<TLspDefinitionRef> &Refs, TLspDefinitionRef Ref)
{
    // Keep each list in file order, so that answers do not depend on reading order.
    const auto Place = std::upper_bound(Refs.begin(), Refs.end(), Ref, [](const auto &A, const auto &B) {
        return A.File != B.File ? A.File < B.File : A.Index < B.Index;
    });
    Refs.insert(Place, Ref);
}

// Returns a copy, so the result stays usable when the index changes later. It holds definitions of
// any type with that name.
std::vector<TLspDefinitionRef> TLspDefinitionIndex::Find(std::string_view Name) const
{
    const auto Found = FByName.find(LspNameKey(Name));
    return Found == FByName.end() ? std::vector<TLspDefinitionRef>() : Found->second;
}

// Visit must not change the index: the loop runs over the map itself and hands out its lists by
// reference.
void TLspDefinitionIndex::ForEachName(
    const std::function<void(std::string_view Key, const std::vector<TLspDefinitionRef> &)> &Visit) const
{
    for (const auto &[Key, Refs] : FByName)
        Visit(Key, Refs);
}
