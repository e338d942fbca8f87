/*
 * Turns the given paths into one sorted list of files to check. Folders are walked recursively,
 * and a path that does not exist becomes an entry with its Problem set, so the other paths are
 * still handled. The list is then sorted by shown path, equal paths are dropped, and
 * RemoveSameFiles takes out files reached by different spellings. For that last step a flag per
 * file, kept in step with the list, tells named paths from folder finds.
 */
#include "check/IniFileList.h"

#include "check/SameFileFilter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

bool HasIniExtension(const fs::path &Path)
{
    const std::string Extension = Path.extension().string();
    // Setting bit 0x20 folds ASCII upper case to lower: 'I' (0x49) becomes 'i' (0x69), so .INI and
    // .Ini both match.
    return Extension.size() == 4 && Extension[0] == '.' && (Extension[1] | 0x20) == 'i' &&
           (Extension[2] | 0x20) == 'n' && (Extension[3] | 0x20) == 'i';
}

std::string Joined(const std::string &Folder, const std::string &Name)
{
    return !Folder.empty() && Folder.back() == '/' ? Folder + Name : Folder + "/" + Name;
}

void CollectFolder(const std::string &Shown, std::vector<TIniFile> &Files)
{
    std::error_code Error;
    fs::directory_iterator Entries(Shown.empty() ? "." : Shown, Error);
    if (Error)
    {
        Files.push_back(TIniFile{Shown, "cannot read the folder"});
        return;
    }
    for (const fs::directory_iterator End; Entries != End; Entries.increment(Error))
    {
        if (Error)
        {
            Files.push_back(TIniFile{Shown, "cannot read the folder"});
            return;
        }
        const fs::directory_entry &Entry = *Entries;
        std::error_code StatusError;
        // Must come before is_directory, which follows links: a link to a parent folder would be
        // walked over and over.
        if (Entry.is_symlink(StatusError))
            continue;
        const std::string Child = Joined(Shown, Entry.path().filename().string());
        if (Entry.is_directory(StatusError))
            CollectFolder(Child, Files);
        else if (Entry.is_regular_file(StatusError) && HasIniExtension(Entry.path()))
            Files.push_back(TIniFile{Child, {}});
    }
}

} // namespace

std::vector<TIniFile> CollectIniFiles(const std::vector<std::string> &Paths)
{
    std::vector<TIniFile> Files;
    std::vector<bool> Named; // per file: named as a PATH, not met in a folder
    for (const std::string &Path : Paths)
    {
        std::error_code Error;
        const fs::file_status Status = fs::status(Path, Error);
        if (Error || !fs::exists(Status))
            Files.push_back(TIniFile{Path, "no such file or folder"});
        else if (fs::is_directory(Status))
            CollectFolder(Path, Files);
        else
            Files.push_back(TIniFile{Path, {}});
        // resize fills only the entries this path added, so the flags of earlier paths stay. A
        // path that does not exist counts as named.
        Named.resize(Files.size(), !fs::is_directory(Status));
    }
    std::vector<std::size_t> Order(Files.size());
    for (std::size_t Index = 0; Index < Order.size(); ++Index)
        Order[Index] = Index;
    // Indexes are sorted instead of files so that Named still matches. Being stable, the sort
    // leaves the path given first in front, and the loop below keeps that one with its flag.
    std::stable_sort(Order.begin(), Order.end(),
                     [&Files](std::size_t A, std::size_t B) { return Files[A].Path < Files[B].Path; });
    std::vector<TIniFile> Sorted;
    std::vector<bool> SortedNamed;
    Sorted.reserve(Files.size());
    SortedNamed.reserve(Files.size());
    for (const std::size_t Index : Order)
        if (Sorted.empty() || Sorted.back().Path != Files[Index].Path)
        {
            Sorted.push_back(std::move(Files[Index]));
            SortedNamed.push_back(Named[Index]);
        }
    RemoveSameFiles(Sorted, SortedNamed);
    return Sorted;
}
