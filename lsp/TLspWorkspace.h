#pragma once
// The files the server knows: every INI file under the workspace folders and the bases
// (indexed from disk, or from the .big archives given as bases), and the documents the client has opened (their text as
// the client holds it, which overrides the file on disk). Keeps the definition index in step with both.

#include "check/TGameFileSet.h"
#include "check/TGameFileTable.h"
#include "lsp/TLspBlockOutline.h"
#include "lsp/TLspCheckSource.h"
#include "lsp/TLspDefinitionIndex.h"
#include "lsp/TLspDocumentCheck.h"
#include "lsp/TLspSchemaSource.h"
#include "lsp/TLspTextDocument.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct TLspOpenDocument
{
    std::string Uri;
    std::string Path;
    int File = -1; // in the index
    long long Version = 0;
    TLspTextDocument Text;
    TLspDocumentCheck Check; // told of every change of Text
    TLspFileFacts Facts;     // of Text when FactsCurrent
    bool FactsCurrent = false;
    TLspBlockOutline Outline; // of Text when OutlineCurrent
    bool OutlineCurrent = false;
};

// A related place of a diagnostic (the other definition of a duplicate).
struct TLspRelated
{
    std::string Path;
    int Line = 0;
    int Column = 0;
    int EndColumn = 0;
    std::string Message;
};

struct TLspFullDiagnostic
{
    TLspDiagnostic Diagnostic;
    std::vector<TLspRelated> Related;
};

class TLspWorkspace
{
  public:
    void SetTables(std::shared_ptr<const TLspTables> Tables);
    // Indexes every INI file under the folders (or files) given; returns the number of files.
    std::size_t IndexFolders(const std::vector<std::string> &Roots);
    // Indexes the files the game reads from the bases (in load order) and the workspace
    // folders, as the check command reads them: a later file at the same game path
    // replaces the earlier one, and a file the game never reads stays out of the index
    // (opened, its only diagnostic is the note that says so). A member of a .big base is
    // known by its archive's path followed by its own (as check shows it). False with
    // Error set for a base that cannot be used; Count is the number of files indexed.
    bool IndexGameFiles(std::shared_ptr<const TGameFileTable> Table, const std::vector<std::string> &Bases,
                        const std::vector<std::string> &Roots, std::size_t &Count, std::string &Error);

    TLspOpenDocument &Open(const std::string &Uri, const std::string &Path, std::string Bytes, long long Version);
    TLspOpenDocument *Document(const std::string &Uri);
    const std::map<std::string, TLspOpenDocument> &Documents() const { return FDocuments; }
    std::map<std::string, TLspOpenDocument> &DocumentsForUpdate() { return FDocuments; }
    // Forgets the client's text; the file's definitions are read from disk again.
    void Close(const std::string &Uri);
    // The text changed: facts and outline are made again when next asked for.
    static void Touch(TLspOpenDocument &Document);
    // The client's change: a range replaced (Range) or the whole text.
    static void Change(TLspOpenDocument &Document, const TLspPosition *Range, std::string_view Bytes);
    static void Rewrite(TLspOpenDocument &Document, std::string Bytes);
    // Brings the document's facts and its index entry to its text. True when its set of
    // definitions changed (other documents' duplicates may have changed with it).
    bool Refresh(TLspOpenDocument &Document);
    const TLspBlockOutline &Outline(TLspOpenDocument &Document);

    // A file changed, appeared or vanished on disk; ignored while the document is open.
    void Reread(const std::string &Path);

    // The diagnostics of an open document: its own and the duplicates of its definitions.
    std::vector<TLspFullDiagnostic> Diagnostics(TLspOpenDocument &Document);

    // The current bytes of an indexed file: the open document's, else the file on disk.
    bool FileBytes(int File, std::string &Bytes) const;
    TLspOpenDocument *DocumentOfFile(int File);

    const TLspDefinitionIndex &Index() const { return FIndex; }
    const TLspSchemaSource &Schema() const { return *FSchema; }
    const TLspCheckSource &Check() const { return FCheck; }

  private:
    // The other definitions of the same type and name as the one whose name is at Line and Column.
    std::vector<TLspRelated> OtherDefinitions(int File, int Line, int Column) const;

    std::shared_ptr<const TLspTables> FTables;
    TLspCheckSource FCheck;
    std::unique_ptr<TLspSchemaSource> FSchema;
    TLspDefinitionIndex FIndex;
    std::map<std::string, TLspOpenDocument> FDocuments; // by URI
    std::map<int, std::string> FOpenFiles;              // index file -> URI
    std::map<std::string, std::string> FNotRead;        // path -> why the game never reads it
    // The files of the game and its bases, kept for the members of .big archives; the
    // table is shared with the server that loaded it.
    std::shared_ptr<const TGameFileTable> FGameFiles;
    std::unique_ptr<TGameFileSet> FGameFileSet;
    std::map<int, std::size_t> FArchived; // index file -> its place in FGameFileSet's files
};
