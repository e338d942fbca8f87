/*
 * Builds the ordered list of INI files that a game would read from base folders, archives and the
 * paths to check, and later fetches the bytes of one of them. Build first gathers candidates, the
 * bases before the checked paths, then passes the same vector through three steps: repeated disk
 * files are dropped, the last holder of each game path wins, and the rest is sorted. That
 * gathering order matters, since "last" means last gathered. Read relies on the archives that
 * Build keeps open, because a file from an archive holds only an index, an offset and a size.
 */
#include "check/TGameFileSet.h"

#include "check/IniFileList.h"
#include "platform/Streams.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <tuple>
#include <unordered_map>

namespace fs = std::filesystem;

namespace
{

// Bytes outside A to Z, those of UTF-8 sequences included, pass through unchanged, whatever the
// locale.
char AsciiLower(char Byte)
{
    return Byte >= 'A' && Byte <= 'Z' ? static_cast<char>(Byte - 'A' + 'a') : Byte;
}

// ASCII letters without case, as the game compares file names.
bool SameWithoutCase(std::string_view A, std::string_view B)
{
    // The sizes are compared first because std::equal takes no end for B and would run past a
    // shorter one.
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return AsciiLower(X) == AsciiLower(Y); });
}

bool EndsWithoutCase(std::string_view Text, std::string_view End)
{
    return Text.size() >= End.size() && SameWithoutCase(Text.substr(Text.size() - End.size()), End);
}

// The child of Folder named Name without case ("data", "Data", "DATA"), or "".
std::string ChildWithoutCase(const std::string &Folder, std::string_view Name)
{
    std::error_code Error;
    fs::directory_iterator Entries(Folder, Error);
    // A folder that cannot be listed sets Error instead of throwing, so the loop does not start
    // and the answer is "", the same as for no match.
    for (const fs::directory_iterator End; !Error && Entries != End; Entries.increment(Error))
    {
        const std::string Child = Entries->path().filename().string();
        if (SameWithoutCase(Child, Name) && Entries->is_directory(Error))
            return (!Folder.empty() && Folder.back() == '/' ? Folder : Folder + "/") + Child;
    }
    return {};
}

} // namespace

// One file on its way through Build's steps. A step marks it Dropped instead of erasing it, so the
// indices the steps keep in their maps stay valid. Rule is its place in the table, -1 when the
// table gives it none.
struct TGameFileSet::TCandidate
{
    TGameFile File;
    std::uint64_t Device = 0, Inode = 0; // of a file on disk that could be opened
    bool Identified = false;
    int Rule = -1;
    std::string SortKey; // inside a folder rule: own files first, then by path without case
    bool Dropped = false;
};

// Finds the last neighbouring pair of Data and INI in the absolute path and joins everything from
// there with backslashes: "/mods/Data/INI/Object/Tank.ini" gives "Data\INI\Object\Tank.ini". The
// result keeps the disk's case, and is empty when there is no such pair.
std::string TGameFileSet::GamePathOf(const std::string &DiskPath)
{
    std::error_code Error;
    // Normalised as text only: ".." is folded away without following symbolic links.
    const fs::path Absolute = fs::absolute(fs::path(DiskPath), Error).lexically_normal();
    if (Error)
        return {};
    std::vector<std::string> Parts;
    // A trailing slash leaves an empty last part, which would otherwise end up in the game path.
    for (const fs::path &Part : Absolute)
        if (!Part.empty())
            Parts.push_back(Part.string());
    // The test comes before the decrement, so Index runs from the last part down to 1 and Index -
    // 1 is always valid; with fewer than two parts the body does not run.
    for (std::size_t Index = Parts.size(); Index-- > 1;)
        if (SameWithoutCase(Parts[Index - 1], "Data") && SameWithoutCase(Parts[Index], "INI"))
        {
            std::string GamePath = Parts[Index - 1];
            for (std::size_t Rest = Index; Rest < Parts.size(); ++Rest)
                GamePath += "\\" + Parts[Rest];
            return GamePath;
        }
    return {};
}

bool TGameFileSet::IsMapOverride(const std::string &Path)
{
    const std::size_t Slash = Path.find_last_of("/\\");
    // Without a slash the whole path is the name, since npos + 1 must not be used as the start.
    const std::string_view Name = std::string_view(Path).substr(Slash == std::string::npos ? 0 : Slash + 1);
    return SameWithoutCase(Name, "map.ini") || SameWithoutCase(Name, "solo.ini");
}

bool TGameFileSet::IsArchiveName(const std::string &Path)
{
    return EndsWithoutCase(Path, ".big");
}

// Adds the archive's INI members as candidates. When the archive does not open, neither FArchives
// nor Candidates has changed, so the caller can go on with the next path.
bool TGameFileSet::AddArchive(const std::string &Path, bool Checked, std::vector<TCandidate> &Candidates,
                              std::string &Error)
{
    TBigArchive Archive;
    if (!Archive.Open(Path, Error))
        return false;
    // The place the archive gets when it is pushed at the end; nothing else may be added to
    // FArchives in between.
    const int ArchiveIndex = static_cast<int>(FArchives.size());
    for (const TBigMember &Member : Archive.Members())
    {
        std::string GamePath = Member.Path;
        std::replace(GamePath.begin(), GamePath.end(), '/', '\\');
        const std::string Key = TGameFileTable::Key(GamePath);
        // Searching backwards from position 0 makes this a plain prefix test. Members outside
        // Data\INI, or with another extension, are passed over.
        if (Key.rfind("data\\ini\\", 0) != 0 || !EndsWithoutCase(Key, ".ini"))
            continue;
        TCandidate Candidate;
        std::string Shown = GamePath;
        std::replace(Shown.begin(), Shown.end(), '\\', '/');
        // Shown as if the archive were a folder: member "Data\INI\Weapon.ini" of "mod.big" becomes
        // "mod.big/Data/INI/Weapon.ini".
        Candidate.File.ShownPath = Path + "/" + Shown;
        Candidate.File.GamePath = std::move(GamePath);
        Candidate.File.Checked = Checked;
        Candidate.File.Archive = ArchiveIndex;
        Candidate.File.Offset = Member.Offset;
        Candidate.File.Size = Member.Size;
        Candidates.push_back(std::move(Candidate));
    }
    FArchives.push_back(std::move(Archive));
    return true;
}

// Accepts an archive, a folder holding Data/INI or a Data/INI folder. Its candidates stay
// unchecked: they only supply definitions. Unlike in AddChecked, a single problem refuses the
// whole base, with the reason in Error.
bool TGameFileSet::AddBase(const std::string &Base, std::vector<TCandidate> &Candidates, std::string &Error)
{
    std::error_code StatusError;
    const fs::file_status Status = fs::status(Base, StatusError);
    if (StatusError || !fs::exists(Status))
    {
        Error = Base + ": no such file or folder";
        return false;
    }
    if (fs::is_regular_file(Status) && IsArchiveName(Base))
    {
        std::string Reason;
        if (!AddArchive(Base, false, Candidates, Reason))
        {
            Error = Base + ": " + Reason;
            return false;
        }
        return true;
    }
    if (!fs::is_directory(Status))
    {
        Error = Base + ": not a folder holding Data/INI, a Data/INI folder or a .big archive";
        return false;
    }
    // A folder holding Data/INI, or a Data/INI folder itself: either way its game path is
    // known without looking further up.
    std::string Root;
    if (const std::string Data = ChildWithoutCase(Base, "Data"); !Data.empty())
        Root = ChildWithoutCase(Data, "INI");
    // The game path must be exactly Data\INI, so a folder further down, such as Data/INI/Object,
    // is refused.
    if (Root.empty() && SameWithoutCase(GamePathOf(Base), "Data\\INI"))
        Root = Base;
    if (Root.empty())
    {
        Error = Base + ": not a folder holding Data/INI, a Data/INI folder or a .big archive";
        return false;
    }
    // Length of the root with its slash: "mod/Data/INI" has 12 bytes, so 13 are cut from
    // "mod/Data/INI/Object/Tank.ini" and "Object/Tank.ini" is left.
    const std::size_t Prefix = Root.back() == '/' ? Root.size() : Root.size() + 1;
    for (TIniFile &Found : CollectIniFiles({Root}))
    {
        if (!Found.Problem.empty())
        {
            Error = Found.Path + ": " + Found.Problem;
            return false;
        }
        TCandidate Candidate;
        // The start is capped at the path's length because substr throws when it lies beyond the
        // end.
        std::string Below = Found.Path.substr(std::min(Prefix, Found.Path.size()));
        std::replace(Below.begin(), Below.end(), '/', '\\');
        Candidate.File.GamePath = "Data\\INI\\" + Below;
        Candidate.File.DiskPath = Found.Path;
        Candidate.File.ShownPath = std::move(Found.Path);
        Candidates.push_back(std::move(Candidate));
    }
    return true;
}

// Has no failure to return: a path with a problem becomes a checked candidate that carries it, so
// it still appears in the list and Read reports it.
void TGameFileSet::AddChecked(const std::vector<std::string> &Paths, std::vector<TCandidate> &Candidates)
{
    // An archive given to check: its INI members are checked; one that cannot be read is
    // a checked file with its problem.
    std::vector<std::string> Others;
    for (const std::string &Path : Paths)
    {
        std::error_code StatusError;
        // A folder whose name ends in .big is no archive and goes on to the ordinary file search.
        if (!IsArchiveName(Path) || !fs::is_regular_file(Path, StatusError))
        {
            Others.push_back(Path);
            continue;
        }
        std::string Reason;
        if (!AddArchive(Path, true, Candidates, Reason))
        {
            TCandidate Candidate;
            Candidate.File.Checked = true;
            Candidate.File.ShownPath = Path;
            Candidate.File.Problem = "cannot read the archive: " + Reason;
            Candidates.push_back(std::move(Candidate));
        }
    }
    for (TIniFile &Found : CollectIniFiles(Others))
    {
        TCandidate Candidate;
        Candidate.File.Checked = true;
        Candidate.File.MapOverride = IsMapOverride(Found.Path);
        Candidate.File.Problem = std::move(Found.Problem);
        // A file with a problem gets no game path, so it cannot take the place of a readable file.
        if (Candidate.File.Problem.empty())
            Candidate.File.GamePath = GamePathOf(Found.Path);
        Candidate.File.DiskPath = Found.Path;
        Candidate.File.ShownPath = std::move(Found.Path);
        Candidates.push_back(std::move(Candidate));
    }
}

// Starts afresh on each call. When a base is refused, both the files and the archives are left
// empty.
bool TGameFileSet::Build(const std::vector<std::string> &Bases, const std::vector<std::string> &Paths,
                         std::string &Error)
{
    // Files taken from an earlier Build hold indices into this vector and must not be read after
    // it.
    FArchives.clear();
    FFiles.clear();
    std::vector<TCandidate> Candidates;
    for (const std::string &Base : Bases)
        if (!AddBase(Base, Candidates, Error))
        {
            FArchives.clear();
            return false;
        }
    AddChecked(Paths, Candidates);
    // Must come before KeepLastAtGamePath: a disk file listed twice for checking would otherwise
    // count as replaced by itself and be marked NotRead.
    DropSameDiskFiles(Candidates);
    KeepLastAtGamePath(Candidates);
    TakeInReadingOrder(Candidates);
    return true;
}

// The same file on disk met twice (a folder and a file in it, a base also checked)
// is read once: as a checked file when it is one, else where it was met first. A
// file is its folder (an inode: "..", symbolic links and bind mounts lead to the same
// one) and its name; hard links at two paths are two files, as for the game.
void TGameFileSet::DropSameDiskFiles(std::vector<TCandidate> &Candidates)
{
    std::map<std::tuple<std::uint64_t, std::uint64_t, std::string>, std::size_t> SeenOnDisk;
    // Remembers each folder's device and inode, so a folder with many files is asked for them only
    // once.
    std::unordered_map<std::string, std::pair<std::uint64_t, std::uint64_t>> Folders;
    for (std::size_t Index = 0; Index < Candidates.size(); ++Index)
    {
        TCandidate &Candidate = Candidates[Index];
        if (Candidate.File.Archive >= 0 || !Candidate.File.Problem.empty())
            continue;
        const std::string &Path = Candidate.File.DiskPath;
        const std::size_t Slash = Path.rfind('/');
        // The folder to ask: "." for "a.ini", "/" for "/a.ini" and "x" for "x/a.ini".
        const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
        auto Known = Folders.find(Folder);
        if (Known == Folders.end())
        {
            struct stat Info
            {
            };
            // Without the folder's identity nothing can be compared, so the candidate stays in.
            if (::stat(Folder.c_str(), &Info) != 0)
                continue;
            Known = Folders.emplace(Folder, std::pair<std::uint64_t, std::uint64_t>(Info.st_dev, Info.st_ino)).first;
        }
        // When the key is already there, try_emplace leaves the earlier index in place and Place
        // leads to it.
        const auto [Place, New] = SeenOnDisk.try_emplace(
            {Known->second.first, Known->second.second, Path.substr(Slash == std::string::npos ? 0 : Slash + 1)},
            Index);
        if (New)
            continue;
        TCandidate &Earlier = Candidates[Place->second];
        if (Candidate.File.Checked && !Earlier.File.Checked)
        {
            // The checked one takes over, and the map must follow it so that a third meeting is
            // compared with the one still in the list.
            Earlier.Dropped = true;
            Place->second = Index;
        }
        else
            Candidate.Dropped = true;
    }
}

// The table's rule for a candidate's game path: its role, and inside a folder rule the
// key that orders it among the folder's files.
void TGameFileSet::PlaceInTable(TCandidate &Candidate) const
{
    TGameFile &File = Candidate.File;
    Candidate.Rule = FTable.Find(File.GamePath);
    // A map override has no place in the table's order, even when its game path matches a rule.
    if (File.MapOverride)
        Candidate.Rule = -1;
    else if (Candidate.Rule < 0)
        File.Role = TGameFileRole::NotRead;
    else
    {
        const TGameFileRule &Rule = FTable.Rules()[static_cast<std::size_t>(Candidate.Rule)];
        File.Role = Rule.Role;
        if (Rule.Folder)
        {
            // Cuts the rule's path off the front, which needs Rule.Path to be written in the same
            // form as Key's result.
            std::string Below = TGameFileTable::Key(File.GamePath).substr(Rule.Path.size());
            while (!Below.empty() && Below.front() == '\\')
                Below.erase(0, 1);
            // The digit puts the folder's own files before those in subfolders: below the folder,
            // "tank.ini" becomes "0tank.ini" and "china\tank.ini" becomes "1china\tank.ini".
            Candidate.SortKey = (Below.find('\\') == std::string::npos ? "0" : "1") + Below;
        }
    }
}

// The game's view: each game path read once, from the last file that has it.
void TGameFileSet::KeepLastAtGamePath(std::vector<TCandidate> &Candidates) const
{
    std::unordered_map<std::string, std::size_t> Holders;
    for (std::size_t Index = 0; Index < Candidates.size(); ++Index)
    {
        TCandidate &Candidate = Candidates[Index];
        TGameFile &File = Candidate.File;
        // Files without a game path stay in the list but neither replace another file nor get
        // replaced.
        if (Candidate.Dropped || File.GamePath.empty() || !File.Problem.empty())
            continue;
        PlaceInTable(Candidate);
        const auto [Place, New] = Holders.try_emplace(TGameFileTable::Key(File.GamePath), Index);
        if (New)
            continue;
        TCandidate &Earlier = Candidates[Place->second];
        if (Earlier.File.Checked)
        {
            // A replaced file that was to be checked stays, marked as not read and naming its
            // replacement; a replaced base file just goes.
            Earlier.File.Role = TGameFileRole::NotRead;
            Earlier.File.ReplacedBy = File.ShownPath;
            Earlier.Rule = -1;
        }
        else
            Earlier.Dropped = true;
        // The newest file becomes the holder, so with three files at one path the second replaces
        // the first and the third replaces the second.
        Place->second = Index;
    }
}

// Read files in the table's order, then checked files the table does not place, then
// checked files the game does not read; a base's unread files are left out.
void TGameFileSet::TakeInReadingOrder(std::vector<TCandidate> &Candidates)
{
    // 0 for files the table places, 1 for read files without a rule, 2 for files the game does not
    // read.
    const auto Group = [](const TCandidate &Candidate) {
        if (Candidate.File.Role != TGameFileRole::Read)
            return 2;
        return Candidate.Rule >= 0 ? 0 : 1;
    };
    std::vector<std::size_t> Order;
    // Unchecked files come in only from group 0, so groups 1 and 2 hold checked files alone.
    for (std::size_t Index = 0; Index < Candidates.size(); ++Index)
        if (!Candidates[Index].Dropped && (Candidates[Index].File.Checked || Group(Candidates[Index]) == 0))
            Order.push_back(Index);
    // Stable, so files that compare equal, among them all of group 1 and of group 2, keep the
    // order in which they were gathered.
    std::stable_sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) {
        const TCandidate &First = Candidates[A];
        const TCandidate &Second = Candidates[B];
        const int FirstGroup = Group(First), SecondGroup = Group(Second);
        if (FirstGroup != SecondGroup)
            return FirstGroup < SecondGroup;
        if (FirstGroup != 0)
            return false;
        if (First.Rule != Second.Rule)
            return First.Rule < Second.Rule;
        return First.SortKey < Second.SortKey;
    });
    FFiles.reserve(Order.size());
    // Moves the files out; the candidates are spent after this.
    for (std::size_t Index : Order)
        FFiles.push_back(std::move(Candidates[Index].File));
}

// Gives the bytes of a file from Build's list, out of its archive or from disk. Problem is set on
// the failures handled here; on a successful disk read it is left as it was.
bool TGameFileSet::Read(const TGameFile &File, std::string &Bytes, std::string &Problem) const
{
    Bytes.clear();
    if (!File.Problem.empty())
    {
        Problem = File.Problem;
        return false;
    }
    if (File.Archive >= 0)
    {
        if (static_cast<std::size_t>(File.Archive) >= FArchives.size())
        {
            Problem = "no such archive";
            return false;
        }
        return FArchives[static_cast<std::size_t>(File.Archive)].ReadBytes(File.Offset, File.Size, Bytes, Problem);
    }
    try
    {
        TFileStream Stream(File.DiskPath, TFileStream::fmOpenRead);
        // Read to the end, whatever the size was when the file was listed.
        const std::int64_t Listed = Stream.GetSize();
        std::size_t Done = 0;
        // One byte more than listed: a file of 100 bytes gets 101, so the read that finds the end
        // still has room and nothing needs to grow.
        Bytes.resize(static_cast<std::size_t>(Listed > 0 ? Listed : 0) + 1);
        for (;;)
        {
            // A full buffer must grow first: a request for zero bytes would return 0 and look like
            // the end of the file.
            if (Done == Bytes.size())
                Bytes.resize(Bytes.size() * 2);
            const std::size_t Got = Stream.Read(Bytes.data() + Done, Bytes.size() - Done);
            if (Got == 0)
                break;
            Done += Got;
        }
        // Cuts off the spare bytes, so Bytes holds just what was read even if the file has shrunk.
        Bytes.resize(Done);
        return true;
    }
    catch (const EFOpenError &Failure)
    {
        Problem = "cannot open the file: " + Failure.Reason();
        Bytes.clear();
        return false;
    }
    catch (const EStreamError &Failure)
    {
        Problem = "cannot read the file: " + Failure.Reason();
        // Drops what was read before the failure, so no half-read file reaches the caller.
        Bytes.clear();
        return false;
    }
}
