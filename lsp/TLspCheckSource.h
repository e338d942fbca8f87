#pragma once
// What the server knows of a file from the checker: its diagnostics and its top-level
// definitions, with positions as the protocol counts them. The one place that talks to
// the checker; the rest of the server sees only these facts.

#include "TBlockTable.h"
#include "TLspTextDocument.h"

#include <string>
#include <vector>

enum class TLspSeverity
{
    lsError = 1,
    lsWarning = 2,
    lsInformation = 3,
    lsHint = 4
};

struct TLspDefinition
{
    std::string Type; // block keyword as the table writes it
    std::string Name; // as written; empty for a block without a name
    int Line = 0;     // of the opening line
    int KeywordColumn = 0;
    int NameColumn = 0;
};

struct TLspDiagnostic
{
    int Line = 0;
    int Column = 0;
    int EndColumn = 0;
    TLspSeverity Severity = TLspSeverity::lsError;
    std::string Code;
    std::string Message; // bytes of the code page
};

struct TLspFileFacts
{
    bool Read = true;
    std::vector<TLspDefinition> Definitions; // in line order
    std::vector<TLspDiagnostic> Diagnostics; // of the file alone, in line order
};

class TLspCheckSource
{
  public:
    // The block table (Blocks.dat); raises EBlockTable when it cannot be used.
    void LoadTable(const std::string &Path);
    const TBlockTable &Table() const { return FTable; }

    // The facts of files on disk, read on all cores; one entry per path, in order.
    std::vector<TLspFileFacts> ScanFiles(const std::vector<std::string> &Paths) const;
    TLspFileFacts ScanText(std::string_view Bytes) const;

  private:
    TBlockTable FTable;
};
