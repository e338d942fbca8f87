/*
 * Drops later entries that reach a file already listed, in one pass that compacts the vector in
 * place. Device and inode from stat identify a file, and three sets remember what came before. A
 * named file is tested against all earlier files, a folder find only against the named ones and
 * against its own folder entry, so two hard links in a tree both stay.
 */
#include "check/SameFileFilter.h"

#include <algorithm>
#include <cstdint>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <utility>

namespace
{

struct TFileId
{
    std::uint64_t Device;
    std::uint64_t Inode;
    bool operator==(const TFileId &Other) const { return Device == Other.Device && Inode == Other.Inode; }
};

struct TFileIdHash
{
    std::size_t operator()(const TFileId &Id) const { return std::hash<std::uint64_t>()(Id.Inode * 31 + Id.Device); }
};

} // namespace

void RemoveSameFiles(std::vector<TIniFile> &Files, const std::vector<bool> &Named)
{
    std::unordered_set<TFileId, TFileIdHash> AllFiles;   // every file kept so far
    std::unordered_set<TFileId, TFileIdHash> NamedFiles; // those named as a PATH
    std::unordered_set<std::string> FolderEntries;       // "device:inode/name" of files met in folders
    std::size_t Kept = 0;
    for (std::size_t Index = 0; Index < Files.size(); ++Index)
    {
        TIniFile &File = Files[Index];
        struct stat Info
        {
        };
        bool Repeated = false;
        if (File.Problem.empty() && ::stat(File.Path.c_str(), &Info) == 0)
        {
            const TFileId Id{static_cast<std::uint64_t>(Info.st_dev), static_cast<std::uint64_t>(Info.st_ino)};
            if (Named[Index])
            {
                Repeated = AllFiles.count(Id) != 0;
                // Recorded even when repeated, since later folder finds are tested against the
                // named files.
                NamedFiles.insert(Id);
            }
            else
            {
                const std::filesystem::path Path(File.Path);
                struct stat Folder
                {
                };
                // A bare name such as "a.ini" has no parent part; its folder is the current one.
                const std::string FolderPath = Path.parent_path().empty() ? "." : Path.parent_path().string();
                bool Met = false;
                // insert tests and records in one call: second is false when the key was there.
                // d/a.ini and ./d/a.ini give the same key, because both parents have the same
                // device and inode.
                if (::stat(FolderPath.c_str(), &Folder) == 0)
                    Met = !FolderEntries
                               .insert(std::to_string(Folder.st_dev) + ":" + std::to_string(Folder.st_ino) + "/" +
                                       Path.filename().string())
                               .second;
                Repeated = Met || NamedFiles.count(Id) != 0;
            }
            AllFiles.insert(Id);
        }
        if (Repeated)
            continue;
        // While nothing has been dropped, this would move an entry onto itself.
        if (Kept != Index)
            Files[Kept] = std::move(File);
        ++Kept;
    }
    Files.resize(Kept);
}
