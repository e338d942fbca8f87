#pragma once
// The INI files a game with its mods reads, and the files given to check, as one set in
// the game's reading order.
//
// Bases come first, in load order: each is a folder holding Data/INI, a Data/INI folder
// itself, or a .big archive (members under Data\INI). The checked PATHs follow, files or
// folders as `check` takes them (folders searched for *.ini), or .big archives whose INI
// members are checked. Each file's game path is
// its path from Data\INI on; a later file at the same game path (compared without case)
// replaces the earlier one, as the game reads only the last. The table of the files the
// game reads (GameFiles.dat) gives the order and says which files the game never reads.
//
// Inside a folder rule the game reads the folder's own files first, then the files of
// its subfolders, each group sorted by the path below the folder without case (letters
// as lower case, as the game's sorted file lists compare): Object\B.ini, Object\a\z.ini,
// Object\b\a.ini. The bytes are read only on request (Read), so the set is small
// whatever the size of the files.

#include "check/TBigArchive.h"
#include "check/TGameFileTable.h"

#include <cstdint>
#include <string>
#include <vector>

struct TGameFile
{
    std::string ShownPath;    // the path printed in messages (raw bytes; printing escapes)
    std::string GamePath;     // "Data\INI\Object\AmericaVehicle.ini" as the game names it; "" when
                              // the file lies outside any Data\INI tree (then it is checked as read)
    bool Checked = false;     // given as a PATH to check (gets diagnostics); false: from a --base
    bool MapOverride = false; // map.ini / solo.ini style file: read in override mode
    TGameFileRole Role = TGameFileRole::Read;
    std::string Problem; // why it cannot be read ("" when it can)
    // where its bytes are: a file on disk, or a member of one of the set's .big archives
    std::string DiskPath;
    int Archive = -1;
    std::uint64_t Offset = 0, Size = 0;
    // A checked file whose game path a later checked file also has: the game reads that
    // one instead (Role is then NotRead). "" otherwise.
    std::string ReplacedBy;
};

class TGameFileSet
{
  public:
    explicit TGameFileSet(const TGameFileTable &Table) : FTable(Table) {}

    // Bases in load order (each a folder holding Data/INI, a Data/INI folder itself, or a
    // .big archive), then the checked PATHs (files or folders, as `check` takes them
    // today). A later file at the same game path (compared without case) replaces the
    // earlier one. Returns false with Error set for a base that cannot be used.
    bool Build(const std::vector<std::string> &Bases, const std::vector<std::string> &Paths, std::string &Error);
    // Every file that remains, in the game's reading order (the table's order; inside a
    // folder, the folder's files in the order the game enumerates them), then checked
    // files whose game path is unknown, then the NotRead / DebugOnly checked files.
    const std::vector<TGameFile> &Files() const { return FFiles; }
    // The file's bytes into Bytes (reused buffer); false with Problem set when unreadable.
    bool Read(const TGameFile &File, std::string &Bytes, std::string &Problem) const;

    const std::vector<TBigArchive> &Archives() const { return FArchives; }

    // The game path of a file on disk: its path from the last "Data/INI" pair of folders
    // on (without case), with backslashes; "" when there is none.
    static std::string GamePathOf(const std::string &DiskPath);
    // True for map.ini and solo.ini (without case), which the game reads in override mode.
    static bool IsMapOverride(const std::string &Path);

  private:
    struct TCandidate;
    static bool IsArchiveName(const std::string &Path);
    bool AddArchive(const std::string &Path, bool Checked, std::vector<TCandidate> &Candidates, std::string &Error);
    bool AddBase(const std::string &Base, std::vector<TCandidate> &Candidates, std::string &Error);
    void AddChecked(const std::vector<std::string> &Paths, std::vector<TCandidate> &Candidates);
    static void DropSameDiskFiles(std::vector<TCandidate> &Candidates);
    void PlaceInTable(TCandidate &Candidate) const;
    void KeepLastAtGamePath(std::vector<TCandidate> &Candidates) const;
    void TakeInReadingOrder(std::vector<TCandidate> &Candidates);

    const TGameFileTable &FTable;
    std::vector<TBigArchive> FArchives;
    std::vector<TGameFile> FFiles;
};
