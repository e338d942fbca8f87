/*
 * Finds and loads the block table, and does the argument handling that goes with it. A load
 * failure becomes a printed message and a false result, whereas wrong usage leaves as an
 * exception.
 */
#include "CliBlockTable.h"

#include "PrintableText.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

void LoadCliBlockTable(TBlockTable &Table, const std::string &GivenPath)
{
    std::string Path = GivenPath;
    if (Path.empty())
    {
        Path = TBlockTable::PathBesideExecutable();
        std::error_code Error;
        // The error_code overload makes a failed file query count as not found instead of throwing
        // a filesystem error.
        if (Path.empty() || !std::filesystem::is_regular_file(Path, Error))
            throw EBlockTable(std::string("block table ") + TBlockTable::FileName + " not found beside the executable" +
                              (Path.empty() ? "" : " (" + Path + ")"));
    }
    Table.LoadFromFile(Path);
}

bool PrepareTreeCommand(const char *Command, TCliArgs &Paths, TBlockTable &Table)
{
    std::string BlocksPath;
    TakeOption(Paths, "--blocks", BlocksPath);
    if (Paths.empty())
        throw TUsageError("no PATH given");
    // The count matches itself, so this call can only reject leftover options; a caller's other
    // options must be taken out first.
    ExpectPositional(Paths, Paths.size());
    try
    {
        LoadCliBlockTable(Table, BlocksPath);
    }
    catch (const EBlockTable &Error)
    {
        std::fprintf(stderr, "tesvor-cli %s: %s\n", Command, PrintableText(Error.what()).c_str());
        return false;
    }
    return true;
}
