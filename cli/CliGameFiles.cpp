/*
 * Collects the base and table options, then loads the game file table and builds the file set over
 * it. The options must be taken before the remaining arguments are used as paths. Table and build
 * failures share one error string and one message line.
 */
#include "cli/CliGameFiles.h"

#include "platform/PrintableText.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

TCliGameFileOptions TakeGameFileOptions(TCliArgs &Arguments)
{
    TCliGameFileOptions Options;
    // Each pass removes one --base and its value, so the loop ends when none is left and Bases
    // keeps command-line order.
    for (std::string Base; TakeOption(Arguments, "--base", Base);)
        Options.Bases.push_back(Base);
    TakeOption(Arguments, "--game-files", Options.TablePath);
    return Options;
}

void LoadCliGameFileTable(TGameFileTable &Table, const std::string &GivenPath)
{
    std::string Path = GivenPath;
    if (Path.empty())
    {
        Path = TGameFileTable::PathBesideExecutable();
        std::error_code Error;
        if (Path.empty() || !std::filesystem::is_regular_file(Path, Error))
            throw EGameFileTable(std::string("game file table ") + TGameFileTable::FileName +
                                 " not found beside the executable" + (Path.empty() ? "" : " (" + Path + ")"));
    }
    Table.LoadFromFile(Path);
}

bool BuildCliGameFileSet(const char *Command, const TCliGameFileOptions &Options, const TCliArgs &Paths,
                         TGameFileTable &Table, TGameFileSet &Set)
{
    std::string Error;
    try
    {
        // The table is loaded before Build runs, because Set works from it.
        LoadCliGameFileTable(Table, Options.TablePath);
        if (Set.Build(Options.Bases, Paths, Error))
            return true;
    }
    catch (const EGameFileTable &Failure)
    {
        Error = Failure.Message();
    }
    std::fprintf(stderr, "tesvor-cli %s: %s\n", Command, PrintableText(Error).c_str());
    return false;
}
