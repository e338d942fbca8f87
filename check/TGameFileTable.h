#pragma once
// Which INI files and folders the game reads, and in which order: the table file
// GameFiles.dat (format described at its top), so that another game version's list
// needs no rebuild. Game paths ("Data\INI\Object\AmericaVehicle.ini") are compared
// without case, ASCII letters only, as the game compares file names.

#include "platform/Exceptions.h"

#include <string>
#include <string_view>
#include <vector>

// A table file that cannot be read or holds a malformed rule.
class EGameFileTable : public Exception
{
  public:
    using Exception::Exception;
};

enum class TGameFileRole
{
    Read,      // a retail game reads it
    DebugOnly, // only debug or demo builds read it
    NotRead    // the game never reads it as INI blocks
};

struct TGameFileRule
{
    std::string Path; // as written: "Data\INI\Object"
    bool Folder = false;
    TGameFileRole Role = TGameFileRole::Read;
};

class TGameFileTable
{
  public:
    // The file name looked up beside the executable.
    static const char *const FileName;
    static std::string PathBesideExecutable();

    // Reads a table file; errors raise EGameFileTable with "FILE:LINE: reason" or
    // "Cannot open file FILE...".
    void LoadFromFile(const std::string &Path);
    // The same from the file's lines; Source names them in error messages.
    void LoadFromLines(const std::vector<std::string_view> &Lines, const std::string &Source);

    // The index of the first rule that covers GamePath (the file itself, or a folder
    // it lies in at any depth), or -1 when the game never reads it.
    int Find(std::string_view GamePath) const;
    const std::vector<TGameFileRule> &Rules() const { return FRules; }

    // GamePath in the form rules are compared in: ASCII letters lower case, '/' as '\'.
    static std::string Key(std::string_view GamePath);

  private:
    std::vector<TGameFileRule> FRules;
    std::vector<std::string> FKeys; // Key of each rule's path; folders end with '\'
};
