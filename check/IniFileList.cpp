#include "IniFileList.h"

#include "SameFileFilter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

bool HasIniExtension(const fs::path &Path)
{
    const std::string Extension = Path.extension().string();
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
    }
    std::sort(Files.begin(), Files.end(), [](const TIniFile &A, const TIniFile &B) { return A.Path < B.Path; });
    Files.erase(
        std::unique(Files.begin(), Files.end(), [](const TIniFile &A, const TIniFile &B) { return A.Path == B.Path; }),
        Files.end());
    RemoveSameFiles(Files);
    return Files;
}
