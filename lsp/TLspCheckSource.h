#pragma once
// What the server knows of a file from the checker: its diagnostics and its top-level
// definitions, with positions as the protocol counts them. The one place that talks to
// the checker (the schema checker, file by file, and its definition index for the
// references and redefinitions across files); the rest of the server sees only these
// facts. Files are known by slot: the id the workspace's index gives them, in the order
// they are read (bases first).

#include "check/TDefinitionIndex.h"
#include "check/TFileFacts.h"
#include "lsp/TLspSchemaSource.h"
#include "lsp/TLspTextDocument.h"
#include "check/TSchemaChecker.h"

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
    std::string Type;        // block keyword as the schema writes it
    int DefinitionType = -1; // the schema's definition type ("ObjectReskin" defines Objects)
    std::string Name;        // as written; empty for a block without a name
    int Line = 0;            // of the name (of the keyword for a block without one)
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

// A name a file uses as the checker reads it: the name of one of its definitions, or a
// field value whose schema says it names a definition of a type.
struct TLspNameUse
{
    int Type = -1; // the schema's definition type
    std::string_view Name;
    int Line = 0;
    int Column = 0;
    int EndColumn = 0;
    bool Declaration = false; // the name of a definition, not a reference to one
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

    // Reads and checks files on all cores; each joins the index under its slot. One entry
    // per path, in order.
    std::vector<TLspFileFacts> ScanFiles(const std::vector<std::string> &Paths, const std::vector<int> &Slots);
    // Checks bytes read elsewhere (a member of an archive); they join the index under
    // the slot.
    TLspFileFacts ScanText(std::string_view Bytes, int Slot);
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

    const TSchema &Schema() const { return FTables->Schema; }
    // True when A and B name the same definition of Type: with their case, or without it
    // for the types the game looks up without case.
    bool SameName(int Type, std::string_view A, std::string_view B) const;
    // True when the slot's file uses Name as a name of Type (the game's case rule); reads
    // no bytes, so that files that cannot hold it are passed over.
    bool UsesName(int Slot, int Type, std::string_view Name) const;
    // The names the slot's file uses (every one when Type is -1, else those of Type that
    // equal Name), in line order. Bytes: the slot's text, for the positions. The names
    // point into the checker's facts and live until the slot changes.
    std::vector<TLspNameUse> Uses(int Slot, std::string_view Bytes, int Type = -1, std::string_view Name = {}) const;

  private:
    void Keep(int Slot, std::unique_ptr<TFileFacts> Facts);

    std::shared_ptr<const TLspTables> FTables;
    std::unique_ptr<TDefinitionIndex> FIndex;
    std::vector<std::unique_ptr<TFileFacts>> FFacts; // by slot; what FIndex holds
};
