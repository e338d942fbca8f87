// tesvor-cli check PATH... [--base PATH]... [--game-files FILE] [--schema FILE] [--json]
// [--fail-on error|warning]: INI files and folders (searched recursively for *.ini) read
// as the game reads them, over the game's own files (--base, in load order), checked
// against the schema (Schema.dat): blocks, fields, values, module classes, references and
// redefinitions. One "FILE:LINE:COLUMN: error|warning|note: MESSAGE [CODE]" line per
// finding on standard output (with --json one JSON array), files in the game's reading
// order, then the summary "N errors, M warnings, K notes in F files" on standard error.
// Exit status 1 with errors (or with warnings too under --fail-on warning), 0 otherwise,
// 2 for wrong usage or no usable schema or file table.
//
// A comment "; tesvor-check: disable CODE..." anywhere in a file turns those codes off
// for that file.

#include "cli/CliCommand.h"
#include "cli/CliGameFiles.h"
#include "cli/CliSchema.h"
#include "check/TDeepChecker.h"
#include "check/TGameFileSet.h"

#include <cstdio>
#include <string>

namespace
{

// The sources of the check in the game's reading order: files the game never reads are
// left out of a base and get a note of their own when checked.
std::vector<TCheckSource> SourcesOf(const TGameFileSet &Set)
{
    std::vector<TCheckSource> Sources;
    for (const TGameFile &File : Set.Files())
    {
        if (File.Role != TGameFileRole::Read && !File.Checked)
            continue;
        TCheckSource Source;
        Source.ShownPath = File.ShownPath;
        Source.Checked = File.Checked;
        Source.MapOverride = File.MapOverride;
        if (File.Role == TGameFileRole::NotRead)
            Source.Skip = File.ReplacedBy.empty() ? "not read by the game"
                                                  : "not read by the game: replaced by " + File.ReplacedBy;
        else if (File.Role == TGameFileRole::DebugOnly)
            Source.Skip = "not read by the game: only its debug builds read it";
        Sources.push_back(std::move(Source));
    }
    return Sources;
}

int RunCheck(const TCliArgs &Arguments)
{
    TCliArgs Paths = Arguments;
    const bool Json = TakeFlag(Paths, "--json");
    std::string FailOn = "error";
    TakeOption(Paths, "--fail-on", FailOn);
    if (FailOn != "error" && FailOn != "warning")
        throw TUsageError("--fail-on takes error or warning");
    const TCliGameFileOptions GameFileOptions = TakeGameFileOptions(Paths);
    TSchema Schema;
    if (!TakeCliSchemaAndPaths("check", Paths, Schema))
        return 2;
    TGameFileTable GameFiles;
    TGameFileSet Set(GameFiles);
    if (!BuildCliGameFileSet("check", GameFileOptions, Paths, GameFiles, Set))
        return 2;

    std::vector<const TGameFile *> Files;
    std::vector<TCheckSource> Sources = SourcesOf(Set);
    for (const TGameFile &File : Set.Files())
        if (File.Role == TGameFileRole::Read || File.Checked)
            Files.push_back(&File);
    const TDeepReport Report =
        TDeepChecker(Schema).Run(std::move(Sources), [&](std::size_t Index, std::string &Bytes, std::string &Problem) {
            const TGameFile &File = *Files[Index];
            if (!File.Problem.empty())
            {
                Problem = File.Problem;
                return false;
            }
            return Set.Read(File, Bytes, Problem);
        });

    std::string Out;
    std::string Separator;
    if (Json)
        Out.append("[");
    std::size_t Checked = 0;
    for (std::size_t File = 0; File < Report.Sources.size(); ++File)
    {
        Checked += Report.Sources[File].Checked ? 1 : 0;
        if (Json)
            TDeepChecker::FormatJson(Report, File, Separator, Out);
        else
            TDeepChecker::FormatText(Report, File, Out);
        if (Out.size() >= 1 << 16)
        {
            WriteOut(Out);
            Out.clear();
        }
    }
    if (Json)
        Out.append("\n]\n");
    WriteOut(Out);
    FinishOut();
    const int Errors = Report.Count(TSeverity::svError);
    const int Warnings = Report.Count(TSeverity::svWarning);
    std::fprintf(stderr, "%d errors, %d warnings, %d notes in %zu files\n", Errors, Warnings,
                 Report.Count(TSeverity::svNote), Checked);
    return Errors > 0 || (FailOn == "warning" && Warnings > 0) ? 1 : 0;
}

const TCliRegistrar Registrar{
    {"check", "check PATH... [--base PATH]... [--game-files FILE] [--schema FILE] [--json] [--fail-on error|warning]",
     "check INI files as the game reads them: FILE:LINE:COLUMN: error|warning|note: MESSAGE [CODE]; "
     "\"; tesvor-check: disable CODE...\" in a file turns codes off there",
     RunCheck}};

} // namespace
