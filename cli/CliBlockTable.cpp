#include "CliBlockTable.h"

#include <filesystem>
#include <system_error>

void LoadCliBlockTable(TBlockTable &Table, const std::string &GivenPath)
{
    std::string Path = GivenPath;
    if (Path.empty())
    {
        Path = TBlockTable::PathBesideExecutable();
        std::error_code Error;
        if (Path.empty() || !std::filesystem::is_regular_file(Path, Error))
            throw EBlockTable(std::string("block table ") + TBlockTable::FileName + " not found beside the executable" +
                              (Path.empty() ? "" : " (" + Path + ")"));
    }
    Table.LoadFromFile(Path);
}
