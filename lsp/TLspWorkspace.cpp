/*
 * Keeps an index of definitions and a checker's facts in step with files on disk, members of
 * archives and open documents, tied together by the index's file ids. The two indexing passes fill
 * them in bulk, while opening or editing a document only marks its facts stale until Refresh works
 * them out again. An open document's text stands in for the file on disk, and Close goes back to
 * the disk. Files noted in FNotRead stay out of the checker and get a single diagnostic instead.
 */
#include "lsp/TLspWorkspace.h"

#include "check/DefinitionName.h"
#include "check/IniFileList.h"
#include "check/TDiagnostic.h"
#include "check/TFileReader.h"
#include "check/TGameFileSet.h"

#include <algorithm>
#include <set>

void TLspWorkspace::SetTables(std::shared_ptr<const TLspTables> Tables)
{
    // The member is set first because Tables is empty after the move and both lines below use
    // FTables.
    FTables = std::move(Tables);
    FCheck.SetTables(FTables);
    FSchema = std::make_unique<TLspSchemaSource>(*FTables);
}

// Returns how many files were handed to the scan, including those that could not be read. Files
// the index already knows are left as they are, so a second pass over the same roots adds only new
// ones.
std::size_t TLspWorkspace::IndexFolders(const std::vector<std::string> &Roots)
{
    std::vector<std::string> Paths;
    for (const TIniFile &File : CollectIniFiles(Roots))
        if (File.Problem.empty() && FIndex.FindFile(File.Path) < 0)
            Paths.push_back(File.Path);
    // Ids runs parallel to Paths, and the facts are taken by the same position, so the three must
    // keep one order.
    std::vector<int> Ids;
    for (const std::string &Path : Paths)
        Ids.push_back(FIndex.FileId(Path));
    std::vector<TLspFileFacts> Facts = FCheck.ScanFiles(Paths, Ids);
    for (std::size_t File = 0; File < Paths.size(); ++File)
        if (Facts[File].Read)
            FIndex.SetDefinitions(Ids[File], std::move(Facts[File].Definitions));
    return Paths.size();
}

// Sorts the set's files by role, indexes those the game reads and notes a reason for the others on
// disk. When Build fails, the result is false, Count is untouched and the new table and set are
// already in place.
bool TLspWorkspace::IndexGameFiles(std::shared_ptr<const TGameFileTable> Table, const std::vector<std::string> &Bases,
                                   const std::vector<std::string> &Roots, std::size_t &Count, std::string &Error)
{
    // The set is built from a reference to the table, so the member takes ownership before that.
    FGameFiles = std::move(Table);
    FGameFileSet = std::make_unique<TGameFileSet>(*FGameFiles);
    TGameFileSet &Set = *FGameFileSet;
    if (!Set.Build(Bases, Roots, Error))
        return false;
    // Ids in the game's reading order, whether a file is on disk or in an archive.
    std::vector<std::string> Paths;
    std::vector<int> Ids;
    std::vector<std::size_t> Members; // places in Set.Files() of the archives' members to read
    std::vector<int> MemberIds;
    std::set<std::string> Read;
    std::map<std::string, std::string> ReadAt; // game path key -> the file read there
    for (std::size_t Place = 0; Place < Set.Files().size(); ++Place)
    {
        const TGameFile &File = Set.Files()[Place];
        if (File.DiskPath.empty())
        {
            // A member of an archive: read from it; no file to open or watch.
            if (File.Role == TGameFileRole::Read && File.Problem.empty() && FIndex.FindFile(File.ShownPath) < 0)
            {
                Members.push_back(Place);
                MemberIds.push_back(FIndex.FileId(File.ShownPath));
                // The place lets FileBytes find the member again, and the entry tells Reread that
                // there is no disk file to scan. It is an index into Set.Files(), so it holds only
                // for this set.
                FArchived[MemberIds.back()] = Place;
            }
            // Noted even for a member that has a problem or is indexed already, because it still
            // decides which file holds that game path. A later file with the same key overwrites
            // an earlier one.
            if (File.Role == TGameFileRole::Read && !File.GamePath.empty())
                ReadAt[TGameFileTable::Key(File.GamePath)] = File.ShownPath;
            continue;
        }
        if (File.Role == TGameFileRole::Read)
        {
            // Inserted before the problem test, so that the pass over the bases below doesn't
            // report an unreadable file as one the game does not read.
            Read.insert(File.DiskPath);
            if (File.Problem.empty() && FIndex.FindFile(File.DiskPath) < 0)
            {
                Paths.push_back(File.DiskPath);
                Ids.push_back(FIndex.FileId(File.DiskPath));
            }
            if (!File.GamePath.empty())
                ReadAt[TGameFileTable::Key(File.GamePath)] = File.ShownPath;
        }
        else if (File.Role == TGameFileRole::DebugOnly)
            FNotRead[File.DiskPath] = "not read by the game: only its debug builds read it";
        else
            FNotRead[File.DiskPath] = File.ReplacedBy.empty() ? "not read by the game"
                                                              : "not read by the game: replaced by " + File.ReplacedBy;
    }
    // A base's files the set leaves out: replaced by a later file, or never read.
    for (const TIniFile &File : CollectIniFiles(Bases))
    {
        if (!File.Problem.empty() || FNotRead.count(File.Path) != 0 || Read.count(File.Path) != 0)
            continue;
        // Matched by game path, not by disk path: if a base's file and a later file share a key,
        // the note names the later one as the replacement.
        const auto Holder = ReadAt.find(TGameFileTable::Key(TGameFileSet::GamePathOf(File.Path)));
        FNotRead[File.Path] =
            Holder == ReadAt.end() ? "not read by the game" : "not read by the game: replaced by " + Holder->second;
    }
    std::vector<TLspFileFacts> Facts = FCheck.ScanFiles(Paths, Ids);
    for (std::size_t File = 0; File < Paths.size(); ++File)
        if (Facts[File].Read)
            FIndex.SetDefinitions(Ids[File], std::move(Facts[File].Definitions));
    std::string Bytes, Problem;
    // Members are read one at a time into the same buffer. One that fails keeps its id but gets no
    // definitions, and it still counts in Count.
    for (std::size_t Member = 0; Member < Members.size(); ++Member)
        if (Set.Read(Set.Files()[Members[Member]], Bytes, Problem))
            FIndex.SetDefinitions(MemberIds[Member], FCheck.ScanText(Bytes, MemberIds[Member]).Definitions);
    Count = Paths.size() + Members.size();
    return true;
}

TLspOpenDocument &TLspWorkspace::Open(const std::string &Uri, const std::string &Path, std::string Bytes,
                                      long long Version)
{
    TLspOpenDocument &Document = FDocuments[Uri];
    // Opening a URI that is already open reuses its entry, and the path may now lead to another
    // file id, so the old id must stop pointing here.
    if (Document.File >= 0)
        FOpenFiles.erase(Document.File);
    Document.Uri = Uri;
    Document.Path = Path;
    Document.File = FIndex.FileId(Path);
    Document.Version = Version;
    Rewrite(Document, std::move(Bytes));
    FOpenFiles[Document.File] = Uri;
    return Document;
}

TLspOpenDocument *TLspWorkspace::Document(const std::string &Uri)
{
    const auto Found = FDocuments.find(Uri);
    return Found == FDocuments.end() ? nullptr : &Found->second;
}

// Goes from file id to URI to document; null when the file is not open.
TLspOpenDocument *TLspWorkspace::DocumentOfFile(int File)
{
    const auto Found = FOpenFiles.find(File);
    return Found == FOpenFiles.end() ? nullptr : Document(Found->second);
}

void TLspWorkspace::Close(const std::string &Uri)
{
    const auto Found = FDocuments.find(Uri);
    if (Found == FDocuments.end())
        return;
    // Copied, because erasing the document destroys the string that Reread still needs.
    const std::string Path = Found->second.Path;
    // Has to go before Reread, which returns at once for a file that still counts as open.
    FOpenFiles.erase(Found->second.File);
    FDocuments.erase(Found);
    Reread(Path);
}

// Only lowers the flags: the old facts and outline stay in place until Refresh and Outline replace
// them.
void TLspWorkspace::Touch(TLspOpenDocument &Document)
{
    Document.FactsCurrent = false;
    Document.OutlineCurrent = false;
}

// Range is null for a new full text; otherwise it points to two positions, the start and the end
// of the replaced part.
void TLspWorkspace::Change(TLspOpenDocument &Document, const TLspPosition *Range, std::string_view Bytes)
{
    if (Range == nullptr)
    {
        Rewrite(Document, std::string(Bytes));
        return;
    }
    // The checker is told of the edit in bytes, which only Replace can give, since the positions
    // refer to the text before the change. Replacing 3 bytes at offset 10 with 5 passes on 10, 3
    // and 5.
    const TLspByteEdit Edit = Document.Text.Replace(Range[0], Range[1], Bytes);
    Document.Check.Edit(Edit.Start, Edit.Removed, Edit.Inserted);
    Touch(Document);
}

void TLspWorkspace::Rewrite(TLspOpenDocument &Document, std::string Bytes)
{
    Document.Text.Assign(std::move(Bytes));
    // No byte edit links the old text to the new one, so the checker's state for this document
    // starts afresh.
    Document.Check.Reset();
    Touch(Document);
}

// Brings the facts up to date and tells whether the file's definitions changed by type, name or
// order. Definitions that only moved give false, as do facts that were already current.
bool TLspWorkspace::Refresh(TLspOpenDocument &Document)
{
    if (Document.FactsCurrent)
        return false;
    if (const auto NotRead = FNotRead.find(Document.Path); NotRead != FNotRead.end())
    {
        Document.Facts = TLspFileFacts{};
        Document.Facts.Diagnostics.push_back(TLspDiagnostic{
            0, 0, 0, TLspSeverity::lsInformation, Diagnostics::CodeName(TDiagnosticCode::dcNotRead), NotRead->second});
        Document.FactsCurrent = true;
        return false;
    }
    Document.Check.Update(FCheck.Checker(), Document.Text);
    Document.Facts = Document.Check.Facts();
    FCheck.Replace(Document.File, Document.Check.IndexFacts());
    Document.FactsCurrent = true;
    const std::vector<TLspDefinition> &Old = FIndex.Definitions(Document.File);
    const std::vector<TLspDefinition> &New = Document.Facts.Definitions;
    // Compared pair by pair in order. A blank line added above two definitions leaves the lists
    // equal and only moves them, while swapping the two counts as a change. Present is asked
    // because a file the index does not hold yet could otherwise match an empty list.
    const bool SameSet = FIndex.Present(Document.File) && Old.size() == New.size() &&
                         std::equal(Old.begin(), Old.end(), New.begin(),
                                    [](const auto &A, const auto &B) { return A.Type == B.Type && A.Name == B.Name; });
    if (SameSet)
        FIndex.MoveDefinitions(Document.File, New);
    else
        FIndex.SetDefinitions(Document.File, New);
    return !SameSet;
}

// Built on first use after a change; an edit makes the returned outline stale until the next call.
const TLspBlockOutline &TLspWorkspace::Outline(TLspOpenDocument &Document)
{
    if (!Document.OutlineCurrent)
    {
        Document.Outline.Build(FCheck.Schema(), Document.Text);
        Document.OutlineCurrent = true;
    }
    return Document.Outline;
}

// Brings one file's entry in line with the disk, and serves for new, changed and deleted files
// alike, since FileId gives an unknown path an id.
void TLspWorkspace::Reread(const std::string &Path)
{
    if (FNotRead.count(Path) != 0)
        return;
    const int Id = FIndex.FileId(Path);
    // An open document's text outranks the disk, and an archive's member has no file of its own to
    // scan.
    if (FOpenFiles.count(Id) != 0 || FArchived.count(Id) != 0)
        return;
    std::vector<TLspFileFacts> Facts = FCheck.ScanFiles({Path}, {Id});
    if (Facts.front().Read)
        FIndex.SetDefinitions(Id, std::move(Facts.front().Definitions));
    else
    {
        // A file that can't be read leaves both the checker and the index, or its old definitions
        // would go on being found.
        FCheck.Drop(Id);
        FIndex.Drop(Id);
    }
}

// Looks in the open document first, then in the archive, then on disk, so callers see unsaved
// edits. False when the archive or the disk can't supply the bytes.
bool TLspWorkspace::FileBytes(int File, std::string &Bytes) const
{
    const auto Open = FOpenFiles.find(File);
    if (Open != FOpenFiles.end())
    {
        Bytes = FDocuments.at(Open->second).Text.Bytes();
        return true;
    }
    if (const auto Member = FArchived.find(File); Member != FArchived.end())
    {
        std::string Problem;
        return FGameFileSet->Read(FGameFileSet->Files()[Member->second], Bytes, Problem);
    }
    TFileReader Reader;
    if (Reader.Read(FIndex.Path(File)) != TFileReader::TResult::frRead)
        return false;
    Bytes.assign(Reader.Text());
    return true;
}

std::vector<TLspFullDiagnostic> TLspWorkspace::Diagnostics(TLspOpenDocument &Document)
{
    // The result is dropped here, and a later Refresh returns false because the facts are then
    // current. A caller that needs to know whether the definitions changed must call Refresh
    // before this.
    Refresh(Document);
    std::vector<TLspFullDiagnostic> Result;
    for (const TLspDiagnostic &Diagnostic : Document.Facts.Diagnostics)
        Result.push_back(TLspFullDiagnostic{Diagnostic, {}});
    const auto Where = [this](int File) { return FIndex.Path(File); };
    const auto At = [&Document](int Line, int Column) { return Document.Check.At(Document.Text, Line, Column); };
    // These depend on the facts of other files too, so they are resolved on each call and not kept
    // in the document's facts.
    for (TLspDiagnostic &Diagnostic : FCheck.Resolve(Document.File, At, Where))
    {
        TLspFullDiagnostic Full{std::move(Diagnostic), {}};
        if (Full.Diagnostic.Code == "duplicate-definition" || Full.Diagnostic.Code == "overrides")
            Full.Related = OtherDefinitions(Document.File, Full.Diagnostic.Line, Full.Diagnostic.Column);
        Result.push_back(std::move(Full));
    }
    // Stable, so at the same line and column the document's own diagnostics stay ahead of the
    // resolved ones.
    std::stable_sort(Result.begin(), Result.end(), [](const auto &A, const auto &B) {
        return A.Diagnostic.Line != B.Diagnostic.Line ? A.Diagnostic.Line < B.Diagnostic.Line
                                                      : A.Diagnostic.Column < B.Diagnostic.Column;
    });
    return Result;
}

std::vector<TLspRelated> TLspWorkspace::OtherDefinitions(int File, int Line, int Column) const
{
    std::vector<TLspRelated> Related;
    const std::vector<TLspDefinition> &Definitions = FIndex.Definitions(File);
    const auto Here = std::find_if(Definitions.begin(), Definitions.end(), [&](const TLspDefinition &Definition) {
        // The diagnostic has to sit exactly where the name starts, so the index must hold current
        // positions; Refresh sees to that before Diagnostics gets here.
        return Definition.Line == Line && Definition.NameColumn == Column;
    });
    if (Here == Definitions.end() || Here->Name.empty())
        return Related;
    constexpr std::size_t MaxRelated = 20;
    for (const TLspDefinitionRef &Ref : FIndex.Find(Here->Name))
    {
        const TLspDefinition &Other = FIndex.Definition(Ref);
        // The address tells the definition itself apart from its namesakes, even those in the same
        // file. Once 20 are collected the rest are passed over.
        if (&Other == &*Here || Other.Type != Here->Type || Related.size() == MaxRelated)
            continue;
        // The range covers the name alone: a name of 6 bytes at column 4 ends at column 10.
        Related.push_back(TLspRelated{FIndex.Path(Ref.File), Other.Line, Other.NameColumn,
                                      Other.NameColumn + static_cast<int>(Other.Name.size()),
                                      Other.Type + " '" + Other.Name + "' is defined here too"});
    }
    return Related;
}
