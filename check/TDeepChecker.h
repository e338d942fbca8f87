#pragma once
// The deep check of many files on all cores: every file is read and checked alone
// (TSchemaChecker) by a pool of workers, each keeping only the file's facts (never its
// bytes); then one pass resolves the checked files' references and redefinitions against
// the definitions of all files (TDefinitionIndex). Files come in the game's reading order;
// those not Checked (the game's own files under a mod) only lend their definitions.

#include "check/TDefinitionIndex.h"
#include "check/TFileFacts.h"
#include "check/TSchemaChecker.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TCheckSource
{
    std::string ShownPath;    // as messages show it
    bool Checked = true;      // gets diagnostics
    bool MapOverride = false; // map.ini, solo.ini: read in override mode
    std::string Skip;         // not "": not read, only this note is given (a file the game never reads)
};

struct TDeepReport
{
    std::vector<TCheckSource> Sources;
    std::vector<TFileFacts> Facts;                     // per source
    std::vector<std::vector<TDiagnostic>> Diagnostics; // per source, in line and column order, disabled codes out
    std::unique_ptr<TDefinitionIndex> Index;

    int Count(TSeverity Severity) const;
};

class TDeepChecker
{
  public:
    // Reads source Index's bytes into Bytes (a reused buffer); false with Problem set when
    // it cannot. Called from several threads at once, for different indexes.
    using TReader = std::function<bool(std::size_t Index, std::string &Bytes, std::string &Problem)>;

    explicit TDeepChecker(const TSchema &Schema) : FChecker(Schema) {}

    // Threads 0 means one per core. Without Resolve only the files' facts are made (defs
    // needs no more): no index, no diagnostics.
    TDeepReport Run(std::vector<TCheckSource> Sources, const TReader &Read, unsigned Threads = 0,
                    bool Resolve = true) const;

    // "FILE:LINE:COL: error|warning|note: MESSAGE [CODE]" lines of one source, appended to Out.
    static void FormatText(const TDeepReport &Report, std::size_t Source, std::string &Out);
    // The JSON object of each diagnostic of one source ({"file": ..., "line": ..., "column": ...,
    // "endColumn": ..., "severity": ..., "code": ..., "message": ...}), each preceded by
    // Separator (then set to ","), appended to Out. Bytes are Windows-1252 text, written as UTF-8.
    static void FormatJson(const TDeepReport &Report, std::size_t Source, std::string &Separator, std::string &Out);

  private:
    // Each source's facts, read and checked on Threads threads.
    void CheckFiles(TDeepReport &Report, const TReader &Read, unsigned Threads) const;
    void CheckFile(const TCheckSource &Source, std::size_t Index, const TReader &Read, std::string &Bytes,
                   std::string &Problem, TFileFacts &Facts) const;
    // The index of every file's definitions, and each checked file's diagnostics.
    void ResolveFiles(TDeepReport &Report) const;

    TSchemaChecker FChecker;
};
