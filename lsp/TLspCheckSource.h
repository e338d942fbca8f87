#pragma once
// What the server knows of a file from the checker: its diagnostics and its top-level
// definitions, with positions as the protocol counts them. The one place that talks to
// the checker (the schema checker, file by file, and its definition index for the
// references and redefinitions across files); the rest of the server sees only these
// facts. Files are known by slot: the id the workspace's index gives them, in the order
// they are read (bases first).

#include "TDefinitionIndex.h"
#include "TFileFacts.h"
#include "TLspSchemaSource.h"
#include "TLspTextDocument.h"
#include "TSchemaChecker.h"

#include <functional>
#include <memory>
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
    std::string Type; // block keyword as the schema writes it
    std::string Name; // as written; empty for a block without a name
    int Line = 0;     // of the name (of the keyword for a block without one)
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

// A finding of the checker at the protocol's position Start.
TLspDiagnostic LspDiagnosticOf(TLspPosition Start, const TDiagnostic &Found);

class TLspCheckSource
{
  public:
    void SetTables(std::shared_ptr<const TLspTables> Tables);
    const TBlockTable &Table() const { return FTables->Blocks; }

    // Reads and checks files on all cores; each joins the index under its slot. One entry
    // per path, in order.
    std::vector<TLspFileFacts> ScanFiles(const std::vector<std::string> &Paths, const std::vector<int> &Slots);
    // The checker an open document's pieces are read with (TLspDocumentCheck).
    const TSchemaChecker &Checker() const { return *FTables->Checker; }
    // A document's facts replace the slot's file in the index.
    void Replace(int Slot, std::unique_ptr<TFileFacts> Facts);
    // The slot's file leaves the index (it is gone from disk).
    void Drop(int Slot);
    // The diagnostics of the slot's references and redefinitions against every file in
    // the index. At: the protocol's position of the slot's editor line and column; Where:
    // a slot's path for messages.
    std::vector<TLspDiagnostic> Resolve(int Slot, const std::function<TLspPosition(int Line, int Column)> &At,
                                        const std::function<std::string(int Slot)> &Where) const;

  private:
    void Keep(int Slot, std::unique_ptr<TFileFacts> Facts);

    std::shared_ptr<const TLspTables> FTables;
    std::unique_ptr<TDefinitionIndex> FIndex;
    std::vector<std::unique_ptr<TFileFacts>> FFacts; // by slot; what FIndex holds
};
