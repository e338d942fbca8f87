#pragma once
// The definitions of every file read, by type and name, and the resolution of one file's
// references and redefinitions against them. Files are numbered by their place in the
// game's reading order (Slot); the facts of one file can be dropped and added again
// (an editor's document that changed) without touching the others.

#include "check/TFileFacts.h"
#include "check/TSchema.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TDefinitionIndex
{
  public:
    struct TEntry
    {
        int Slot;
        int Definition; // index in that file's definitions
    };

    // A "did you mean" compares an undefined name with every name of its type. Between two
    // changes of the names at most HintComparisons such comparisons are made; references
    // past that come without a hint, so that many undefined names against very many
    // definitions cost linear time.
    static constexpr std::size_t DefaultHintComparisons = 1'000'000;

    explicit TDefinitionIndex(const TSchema &Schema, std::size_t HintComparisons = DefaultHintComparisons)
        : FSchema(Schema), FHintComparisons(HintComparisons)
    {
    }

    // Adds a file's definitions; Facts must stay alive (and unchanged) while it is in.
    void Add(int Slot, const TFileFacts &Facts);
    void Remove(int Slot);
    // Facts take the place of the slot's facts (which must still be alive): when they
    // make as many definitions, only those whose type or name changed are looked up
    // again (an edit that moved lines, changed values or one name).
    void Replace(int Slot, const TFileFacts &Facts);
    const TFileFacts *Facts(int Slot) const;

    // The definitions of Type named Name with its case / without case, in reading order;
    // nullptr when there is none.
    const std::vector<TEntry> *WithCase(int Type, std::string_view Name) const;
    const std::vector<TEntry> *WithoutCase(int Type, std::string_view Name) const;

    // The diagnostics of a file's references (undefined names, names that exist only in
    // another case) and of its definitions that redefine an earlier one, appended to
    // Out. Where(Slot) is the file's path as messages show it.
    using TWhere = std::function<std::string(int Slot)>;
    void Resolve(int Slot, const TWhere &Where, std::vector<TDiagnostic> &Out) const;

  private:
    using TMap = std::unordered_map<std::string, std::vector<TEntry>>;
    static std::string Key(int Type, std::string_view Name, bool Fold);
    static void Insert(std::vector<TEntry> &Entries, TEntry Entry);
    const std::vector<std::string_view> &NamesOf(int Type) const;
    // "PATH:LINE" of a definition in the index.
    std::string Place(const TEntry &Entry, const TWhere &Where) const;
    // An undefined reference, one defined only later or only in another case.
    void ResolveReference(int Slot, const TFileFacts &Facts, const TFactReference &Reference, const TWhere &Where,
                          std::vector<TDiagnostic> &Out) const;
    // The file's definition Index when it redefines an earlier one.
    void CheckRedefinition(int Slot, const TFileFacts &Facts, std::size_t Index, const TWhere &Where,
                           std::vector<TDiagnostic> &Out) const;

    const TSchema &FSchema;
    std::vector<const TFileFacts *> FFiles; // by slot
    TMap FWithCase, FWithoutCase;
    // "Did you mean" candidates per type (views of FWithCase's keys), made when first
    // asked after a change of the names.
    mutable std::vector<std::vector<std::string_view>> FNames;
    mutable bool FNamesStale = true;
    const std::size_t FHintComparisons;
    mutable std::size_t FHintComparisonsLeft = 0; // refilled when the names are made
};
