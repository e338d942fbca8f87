#pragma once
// The definitions of every file of the workspace and its bases, found by name. A file's
// definitions are replaced as a whole (re-read from disk, or the text of an open
// document), so one file changes without touching the others. Names are found without
// case, as the checker compares them.

#include "lsp/TLspCheckSource.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TLspDefinitionRef
{
    int File;
    int Index; // in the file's definitions
};

class TLspDefinitionIndex
{
  public:
    // The file's id; a path met first is added without definitions.
    int FileId(const std::string &Path);
    // The id of a known path, or -1.
    int FindFile(const std::string &Path) const;
    int FileCount() const { return static_cast<int>(FFiles.size()); }
    const std::string &Path(int File) const { return FFiles[static_cast<std::size_t>(File)].Path; }
    bool Present(int File) const { return FFiles[static_cast<std::size_t>(File)].Present; }

    void SetDefinitions(int File, std::vector<TLspDefinition> Definitions);
    // The same types and names in the same order as the file has: only places change.
    void MoveDefinitions(int File, std::vector<TLspDefinition> Definitions)
    {
        FFiles[static_cast<std::size_t>(File)].Definitions = std::move(Definitions);
    }
    // Drops the file's definitions (a deleted file); its id stays.
    void Drop(int File);

    const std::vector<TLspDefinition> &Definitions(int File) const
    {
        return FFiles[static_cast<std::size_t>(File)].Definitions;
    }
    const TLspDefinition &Definition(TLspDefinitionRef Ref) const
    {
        return Definitions(Ref.File)[static_cast<std::size_t>(Ref.Index)];
    }
    // Every definition of that name (any type), in file order.
    std::vector<TLspDefinitionRef> Find(std::string_view Name) const;
    // Every name, once, with one of its definitions.
    void ForEachName(
        const std::function<void(std::string_view Key, const std::vector<TLspDefinitionRef> &)> &Visit) const;

  private:
    static void Insert(std::vector<TLspDefinitionRef> &Refs, TLspDefinitionRef Ref);

    struct TFile
    {
        std::string Path;
        bool Present = false;
        std::vector<TLspDefinition> Definitions;
    };

    std::vector<TFile> FFiles;
    std::unordered_map<std::string, int> FFileIds;
    std::unordered_map<std::string, std::vector<TLspDefinitionRef>> FByName; // upper-case name
};

// A name as the index compares it.
std::string LspNameKey(std::string_view Name);
