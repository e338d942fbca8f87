/*
 * Answers editor requests about definitions, references, renaming, symbols, folding, completion
 * and hover. A handler resolves the document into a TDocumentView, with its text and block
 * outline, then asks the workspace's index, checker and schema and builds the JSON reply. Names go
 * through LspWireText on their way in and out. Lines count from zero and columns are byte offsets
 * into a line. A request that cannot be served throws TLspRequestError, while a position with
 * nothing to report gives an empty or null result, except in Rename.
 */
#include "lsp/LspFeatures.h"

#include "lsp/LspWireText.h"
#include "lsp/TLspRequestError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

using nlohmann::json;

namespace
{

// The document a request names: the client's text when it is open, else the file on disk.
struct TDocumentView
{
    // Null when the client does not have the document open; Own and OwnOutline are filled only
    // then.
    TLspOpenDocument *Open = nullptr;
    TLspTextDocument Own;
    TLspBlockOutline OwnOutline;
    // Text and Outline point either into the open document or at this struct's own members. A copy
    // of a filled view would still point into the first one, which is why ViewDocument fills the
    // caller's object in place.
    const TLspTextDocument *Text = nullptr;
    const TLspBlockOutline *Outline = nullptr;
    int File = -1;
};

// Leaves Text and Outline set, or throws: InvalidParams for a URI that is no file path,
// RequestFailed for a file the index does not know or whose bytes cannot be had. A missing
// textDocument or uri makes the JSON library throw as well.
void ViewDocument(TLspWorkspace &Workspace, const json &Params, TDocumentView &View)
{
    const std::string Uri = Params.at("textDocument").at("uri").get<std::string>();
    View.Open = Workspace.Document(Uri);
    if (View.Open != nullptr)
    {
        View.Text = &View.Open->Text;
        View.Outline = &Workspace.Outline(*View.Open);
        View.File = View.Open->File;
        return;
    }
    std::string Path;
    if (!LspWireText::UriToPath(Uri, Path))
        throw TLspRequestError(LspErrorCode::InvalidParams, "not a file URI: " + Uri);
    View.File = Workspace.Index().FindFile(Path);
    std::string Bytes;
    if (View.File < 0 || !Workspace.FileBytes(View.File, Bytes))
        throw TLspRequestError(LspErrorCode::RequestFailed, "unknown document: " + Uri);
    View.Own.Assign(std::move(Bytes));
    // The outline is built from Own, so the text has to be assigned first. This happens anew on
    // each request for a document that is not open.
    View.OwnOutline.Build(Workspace.Check().Schema(), View.Own);
    View.Text = &View.Own;
    View.Outline = &View.OwnOutline;
}

// Limits both numbers to what an int holds: -1 becomes 0, and 4294967295 becomes 2147483647, where
// a plain cast would make it -1. The position may still lie past the end of its line, so WordAt
// and Completion limit the column again.
TLspPosition PositionOf(const json &Params)
{
    const json &Position = Params.at("position");
    const auto Clamp = [](long long Value) {
        return static_cast<int>(std::clamp<long long>(Value, 0, std::numeric_limits<int>::max()));
    };
    return TLspPosition{Clamp(Position.at("line").get<long long>()), Clamp(Position.at("character").get<long long>())};
}

// The end column is exclusive, as the protocol has it: a name of 4 bytes at column 7 runs from 7
// to 11.
json Range(int Line, int Column, int EndLine, int EndColumn)
{
    return {{"start", {{"line", Line}, {"character", Column}}}, {"end", {{"line", EndLine}, {"character", EndColumn}}}};
}

json Location(const std::string &Path, int Line, int Column, int EndColumn)
{
    return {{"uri", LspWireText::PathToUri(Path)}, {"range", Range(Line, Column, Line, EndColumn)}};
}

json LocationOf(const TLspWorkspace &Workspace, TLspDefinitionRef Ref)
{
    const TLspDefinition &Definition = Workspace.Index().Definition(Ref);
    return Location(Workspace.Index().Path(Ref.File), Definition.Line, Definition.NameColumn,
                    Definition.NameColumn + static_cast<int>(Definition.Name.size()));
}

bool IsNameByte(char Byte)
{
    // The cast makes bytes from 128 up count as part of a name; as a signed char they would be
    // negative and fail the test against 32. Spaces, tabs and other control bytes end a name.
    return static_cast<unsigned char>(Byte) > 32 && Byte != '=' && Byte != ';' && Byte != '"';
}

struct TWord
{
    // A view that owns no bytes, so a word must not outlive the text it was taken from.
    std::string_view Text;
    int Column = 0;
};

// Grows the word both ways from the cursor, so a cursor just after its last byte still finds it.
// In "Model = Tank" column 20 is first cut to 12, and the word is "Tank" at column 8. At column 6,
// between a space and the equals sign, the text is empty.
TWord WordAt(const TLspTextDocument &Text, TLspPosition Position)
{
    const std::string_view Line = Text.Line(Position.Line);
    std::size_t Start = std::min(static_cast<std::size_t>(Position.Column), Line.size());
    std::size_t End = Start;
    while (Start > 0 && IsNameByte(Line[Start - 1]))
        --Start;
    while (End < Line.size() && IsNameByte(Line[End]))
        ++End;
    return TWord{Line.substr(Start, End - Start), static_cast<int>(Start)};
}

// The blocks around a line, leaving out one that this line opens.
std::vector<TLspOwnerStep> OwnerChain(const TDocumentView &View, int Line)
{
    std::vector<TLspOwnerStep> Chain;
    for (const int Index : View.Outline->Enclosing(Line))
    {
        const TLspBlock &Block = View.Outline->Blocks()[static_cast<std::size_t>(Index)];
        // The line that opens a block is itself read in the surroundings of that block, so the
        // chain stops short of it. On the first line of a top-level block the chain is therefore
        // empty.
        if (Block.Line == Line)
            break;
        // Only the first word of the block's name goes into the step, which is what the schema
        // gets to look fields up by.
        Chain.push_back(TLspOwnerStep{Block.Keyword, std::string(FirstWordOf(Block.Name))});
    }
    return Chain;
}

// The name the checker reads at a position: a definition's name or a reference of a
// field whose schema says what it names. False when the word there is neither.
bool UseAt(const TLspWorkspace &Workspace, const TDocumentView &View, TLspPosition Position, TLspNameUse &Use)
{
    // Both ends count as inside, so a name from column 4 to 8 is found with the cursor anywhere
    // from 4 to 8, also just behind its last letter. The first match wins.
    for (const TLspNameUse &Each : Workspace.Check().Uses(View.File, View.Text->Bytes()))
        if (Each.Line == Position.Line && Each.Column <= Position.Column && Position.Column <= Each.EndColumn)
        {
            Use = Each;
            return true;
        }
    return false;
}

// The definitions of Type that Name names, as the game looks it up.
std::vector<TLspDefinitionRef> DefinitionsOf(const TLspWorkspace &Workspace, int Type, std::string_view Name)
{
    // The lookup is given the name alone, so the type and the type's own way of comparing names
    // are left to the filter below.
    std::vector<TLspDefinitionRef> Found = Workspace.Index().Find(Name);
    std::erase_if(Found, [&](const TLspDefinitionRef &Ref) {
        const TLspDefinition &Definition = Workspace.Index().Definition(Ref);
        return Definition.DefinitionType != Type || !Workspace.Check().SameName(Type, Definition.Name, Name);
    });
    return Found;
}

// The definitions the word at a position names: those its reference (or definition)
// names as the game looks it up. A value of a field whose words the checker does not
// read (a hand-written layout, a field it does not know) may name any definition of
// that name; a value of another kind names none.
std::vector<TLspDefinitionRef> DefinitionsAt(const TLspWorkspace &Workspace, const TDocumentView &View,
                                             TLspPosition Position, TWord Word)
{
    TLspNameUse Use;
    // Once the checker has read a name here its answer is final: when nothing of that type is
    // defined the result is empty, and the looser search below is not tried.
    if (UseAt(Workspace, View, Position, Use))
        return DefinitionsOf(Workspace, Use.Type, Use.Name);
    const TLspLineWords Words = SplitLspLine(View.Text->Line(Position.Line));
    TLspFieldHelp Help;
    // The first word of a line is the field or keyword itself and not a value, so it names nothing
    // here. Past it, the search goes on for a field the schema does not know or gives the kind
    // "other"; a known field of another kind ends it.
    if (Words.First.empty() || Word.Column <= Words.FirstColumn ||
        (Workspace.Schema().Field(OwnerChain(View, Position.Line), Words.First, Help) && Help.Kind != "other"))
        return {};
    std::vector<TLspDefinitionRef> Found = Workspace.Index().Find(Word.Text);
    std::erase_if(Found, [&](const TLspDefinitionRef &Ref) {
        const TLspDefinition &Definition = Workspace.Index().Definition(Ref);
        // No type is known here, so each candidate is compared by the rule of its own type.
        return !Workspace.Check().SameName(Definition.DefinitionType, Definition.Name, Word.Text);
    });
    return Found;
}

struct TPlace
{
    int File;
    TLspNameUse Use;
};

// Every place that names the definition Name of Type: its definitions, and the
// references the checker reads in fields that name that type.
std::vector<TPlace> PlacesNaming(TLspWorkspace &Workspace, int Type, std::string_view Name)
{
    std::vector<TPlace> Places;
    std::string Bytes;
    const TLspDefinitionIndex &Index = Workspace.Index();
    const TLspCheckSource &Check = Workspace.Check();
    for (int File = 0; File < Index.FileCount(); ++File)
    {
        // The order of the tests matters: the bytes are fetched only for files that are present
        // and use the name. A file whose bytes cannot be had is left out without an error.
        if (!Index.Present(File) || !Check.UsesName(File, Type, Name) || !Workspace.FileBytes(File, Bytes))
            continue;
        for (const TLspNameUse &Use : Check.Uses(File, Bytes, Type, Name))
            Places.push_back(TPlace{File, Use});
    }
    return Places;
}

int SymbolKind(const std::string &Keyword, bool TopLevel)
{
    // Values of the protocol's SymbolKind, which the client turns into icons.
    constexpr int Module = 2, Class = 5, Property = 7, Struct = 23;
    if (!TopLevel)
        return Keyword == "Behavior" || Keyword == "Draw" || Keyword == "Body" || Keyword == "ClientUpdate" ? Module
                                                                                                            : Property;
    return Keyword == "Object" || Keyword == "ObjectReskin" ? Class : Struct;
}

// Calls itself for the child blocks, so one call on a top-level block gives its whole tree.
json SymbolOf(const TDocumentView &View, int Index)
{
    const TLspBlock &Block = View.Outline->Blocks()[static_cast<std::size_t>(Index)];
    const bool TopLevel = Block.Parent < 0;
    // The protocol does not allow an empty symbol name, so an unnamed block shows its keyword.
    // NameColumn follows the same choice, which keeps the selection range on the text shown.
    const std::string Name = Block.Name.empty() ? Block.Keyword : Block.Name;
    const int NameColumn = Block.Name.empty() ? Block.KeywordColumn : Block.NameColumn;
    json Symbol = {
        {"name", LspWireText::ToWire(Name)},
        {"detail", LspWireText::ToWire(Block.Keyword)},
        {"kind", SymbolKind(Block.Keyword, TopLevel)},
        {"range", Range(Block.Line, Block.KeywordColumn, Block.EndLine,
                        static_cast<int>(View.Text->Line(Block.EndLine).size()))},
        {"selectionRange", Range(Block.Line, NameColumn, Block.Line, NameColumn + static_cast<int>(Name.size()))}};
    // A block without children gets no "children" member at all.
    if (!Block.Children.empty())
    {
        json Children = json::array();
        for (const int Child : Block.Children)
            Children.push_back(SymbolOf(View, Child));
        Symbol["children"] = std::move(Children);
    }
    return Symbol;
}

json CompletionItem(const std::string &Label, int Kind, const std::string &Detail)
{
    json Item = {{"label", LspWireText::ToWire(Label)}, {"kind", Kind}};
    if (!Detail.empty())
        Item["detail"] = LspWireText::ToWire(Detail);
    return Item;
}

std::string DescribeField(const TLspFieldHelp &Help)
{
    std::string Text = "**" + Help.Name + "**: " + Help.Kind;
    if (!Help.Target.empty())
        Text += " (" + Help.Target + ")";
    if (!Help.Values.empty())
    {
        Text += "\n\nValues:";
        // Keeps the hover text short: of 41 values the first 40 are listed, followed by dots.
        for (std::size_t Index = 0; Index < Help.Values.size() && Index < 40; ++Index)
            Text += " `" + Help.Values[Index] + "`";
        if (Help.Values.size() > 40)
            Text += " ...";
    }
    return Text;
}

} // namespace

namespace LspFeatures
{

json Definition(TLspWorkspace &Workspace, const json &Params)
{
    const TLspPosition Position = PositionOf(Params);
    TDocumentView View;
    ViewDocument(Workspace, Params, View);
    const TWord Word = WordAt(*View.Text, Position);
    json Locations = json::array();
    // With no name byte on either side of the cursor there is nothing to look up, and the empty
    // array is the answer.
    if (Word.Text.empty())
        return Locations;
    for (const TLspDefinitionRef &Ref : DefinitionsAt(Workspace, View, Position, Word))
        Locations.push_back(LocationOf(Workspace, Ref));
    return Locations;
}

json References(TLspWorkspace &Workspace, const json &Params)
{
    const TLspPosition Position = PositionOf(Params);
    TDocumentView View;
    ViewDocument(Workspace, Params, View);
    json Locations = json::array();
    TLspNameUse Use;
    // Unlike Definition, this needs a name the checker itself reads. A word that only the looser
    // search in DefinitionsAt would accept gives no references, as there is no type to search by.
    if (!UseAt(Workspace, View, Position, Use))
        return Locations;
    const std::string Name(Use.Name);
    // A request that does not say whether it wants the declarations gets them.
    const bool Declarations = Params.value(json::json_pointer("/context/includeDeclaration"), true);
    for (const TPlace &Place : PlacesNaming(Workspace, Use.Type, Name))
        if (Declarations || !Place.Use.Declaration)
            Locations.push_back(
                Location(Workspace.Index().Path(Place.File), Place.Use.Line, Place.Use.Column, Place.Use.EndColumn));
    return Locations;
}

// All checks come before the first edit is built, so a refused rename returns an error and no
// partial set of changes. The edits cover the definitions and the references in every file
// PlacesNaming reports, not just the document asked about.
json Rename(TLspWorkspace &Workspace, const json &Params)
{
    const TLspPosition Position = PositionOf(Params);
    TDocumentView View;
    ViewDocument(Workspace, Params, View);
    const std::string NewName = LspWireText::FromWire(Params.at("newName").get<std::string>());
    TLspNameUse Use;
    if (!UseAt(Workspace, View, Position, Use))
        throw TLspRequestError(LspErrorCode::RequestFailed, "no name of a definition here");
    const std::string Name(Use.Name);
    const std::string &TypeName = Workspace.Check().Schema().DefinitionType(Use.Type).Name;
    // A reference to a name that is defined nowhere is refused, since there is no definition to
    // rename with it.
    if (DefinitionsOf(Workspace, Use.Type, Name).empty())
        throw TLspRequestError(LspErrorCode::RequestFailed, "no " + TypeName + " named '" + Name + "' is defined");
    // The empty name needs its own test, because all_of is true for an empty range.
    if (NewName.empty() || !std::all_of(NewName.begin(), NewName.end(), IsNameByte))
        throw TLspRequestError(LspErrorCode::RequestFailed, "'" + NewName + "' is not a name");
    // Where the type ignores case, changing "Tank" to "TANK" leaves the name the same to the
    // checker. The search for a clash would then find the very definition being renamed and
    // refuse, so it is skipped.
    if (!Workspace.Check().SameName(Use.Type, NewName, Name))
        for (const TLspDefinitionRef &Taken : DefinitionsOf(Workspace, Use.Type, NewName))
        {
            const TLspDefinition &Other = Workspace.Index().Definition(Taken);
            // The first definition found ends the loop, and it is enough to report. Its line is
            // shown counted from one.
            throw TLspRequestError(LspErrorCode::RequestFailed, TypeName + " '" + Other.Name + "' already exists at " +
                                                                    Workspace.Index().Path(Taken.File) + ":" +
                                                                    std::to_string(Other.Line + 1));
        }
    json Changes = json::object();
    const std::string NewText = LspWireText::ToWire(NewName);
    for (const TPlace &Place : PlacesNaming(Workspace, Use.Type, Name))
    {
        const std::string Uri = LspWireText::PathToUri(Workspace.Index().Path(Place.File));
        // The first use of a URI creates a null value, which push_back turns into an array; later
        // edits of the same file join it.
        Changes[Uri].push_back({{"range", Range(Place.Use.Line, Place.Use.Column, Place.Use.Line, Place.Use.EndColumn)},
                                {"newText", NewText}});
    }
    return {{"changes", std::move(Changes)}};
}

json DocumentSymbols(TLspWorkspace &Workspace, const json &Params)
{
    TDocumentView View;
    ViewDocument(Workspace, Params, View);
    json Symbols = json::array();
    const std::vector<TLspBlock> &Blocks = View.Outline->Blocks();
    // Only the roots are taken here; nested blocks come in through SymbolOf, and listing them too
    // would show them twice.
    for (std::size_t Index = 0; Index < Blocks.size(); ++Index)
        if (Blocks[Index].Parent < 0)
            Symbols.push_back(SymbolOf(View, static_cast<int>(Index)));
    return Symbols;
}

json WorkspaceSymbols(TLspWorkspace &Workspace, const json &Params)
{
    // Part of a name, compared as the game compares names of the definition's type: with
    // their case, but mapped images without.
    const std::string Query = LspWireText::FromWire(Params.value("query", std::string()));
    // The query is kept in both forms: the key for the index and for types that ignore case, the
    // text as typed for the rest.
    const std::string QueryKey = LspNameKey(Query);
    const TLspDefinitionIndex &Index = Workspace.Index();
    const TLspCheckSource &Check = Workspace.Check();
    // 0: the name is the query, 1: it starts with it, 2: it holds it, -1: none of these.
    const auto Rank = [&](const TLspDefinition &Definition) {
        // A definition whose type is unknown, with a negative DefinitionType, is compared with its
        // case.
        const bool NoCase =
            Definition.DefinitionType >= 0 && Check.Schema().DefinitionType(Definition.DefinitionType).NoCase;
        // Name may be a view of Key, so Key has to live as long as Name does.
        const std::string Key = NoCase ? LspNameKey(Definition.Name) : std::string();
        const std::string_view Name = NoCase ? std::string_view(Key) : std::string_view(Definition.Name);
        const std::size_t At = Name.find(NoCase ? QueryKey : Query);
        // For the query "Tank", "Tank" ranks 0, "TankGun" 1 and "HeavyTank" 2. The length is
        // compared with Query in both forms, which counts on a key being as long as its text. An
        // empty query is found at 0 in each name, so it matches them all.
        return At == std::string_view::npos ? -1 : At != 0 ? 2 : Name.size() == Query.size() ? 0 : 1;
    };
    struct TMatch
    {
        int Rank;
        TLspDefinitionRef Ref;
    };
    std::vector<TMatch> Matches;
    Index.ForEachName([&](std::string_view Key, const std::vector<TLspDefinitionRef> &Refs) {
        // A coarse test on the key for all definitions under it at once. Rank then decides for
        // each, so one that differs from the query in case is dropped here only if its type minds
        // case.
        if (Key.find(QueryKey) == std::string_view::npos)
            return;
        for (const TLspDefinitionRef &Ref : Refs)
            if (const int Found = Rank(Index.Definition(Ref)); Found >= 0)
                Matches.push_back(TMatch{Found, Ref});
    });
    // Names that equal the query first, then those that start with it, then by name.
    std::sort(Matches.begin(), Matches.end(), [&](const TMatch &A, const TMatch &B) {
        if (A.Rank != B.Rank)
            return A.Rank < B.Rank;
        const std::string &NameA = Index.Definition(A.Ref).Name, &NameB = Index.Definition(B.Ref).Name;
        if (NameA != NameB)
            return NameA < NameB;
        // File and index settle the remaining ties, so equal names come in the same order each
        // time, which std::sort alone does not promise.
        return A.Ref.File != B.Ref.File ? A.Ref.File < B.Ref.File : A.Ref.Index < B.Ref.Index;
    });
    // The limit is applied after sorting, so a broad query loses its weakest matches and not
    // whichever came last in the index.
    constexpr std::size_t Limit = 1000;
    json Symbols = json::array();
    for (std::size_t Place = 0; Place < Matches.size() && Place < Limit; ++Place)
    {
        const TLspDefinition &Definition = Index.Definition(Matches[Place].Ref);
        Symbols.push_back({{"name", LspWireText::ToWire(Definition.Name)},
                           {"kind", SymbolKind(Definition.Type, true)},
                           {"containerName", Definition.Type},
                           {"location", LocationOf(Workspace, Matches[Place].Ref)}});
    }
    return Symbols;
}

json FoldingRanges(TLspWorkspace &Workspace, const json &Params)
{
    TDocumentView View;
    ViewDocument(Workspace, Params, View);
    json Ranges = json::array();
    for (const TLspBlock &Block : View.Outline->Blocks())
        if (Block.EndLine > Block.Line)
            Ranges.push_back({{"startLine", Block.Line}, {"endLine", Block.EndLine}});
    return Ranges;
}

json Completion(TLspWorkspace &Workspace, const json &Params)
{
    // Values of the protocol's CompletionItemKind.
    constexpr int KindClass = 7, KindField = 5, KindKeyword = 14, KindEnumMember = 20, KindReference = 18;
    const TLspPosition Position = PositionOf(Params);
    TDocumentView View;
    ViewDocument(Workspace, Params, View);
    const std::string_view Line = View.Text->Line(Position.Line);
    const std::size_t Column = std::min(static_cast<std::size_t>(Position.Column), Line.size());
    // Only the text before the cursor is split, so what stands to its right does not affect the
    // choice of items.
    const TLspLineWords Words = SplitLspLine(Line.substr(0, Column));
    const std::vector<TLspOwnerStep> Chain = OwnerChain(View, Position.Line);
    const TLspSchemaSource &Schema = Workspace.Schema();
    json Items = json::array();
    // True on a line that is blank up to the cursor, or with the cursor right at the end of the
    // first word. After "  Mod" the word starts at 2 and is 3 long, which meets column 5; after
    // one more space the column is 6, and a value is being typed.
    const bool InFirstWord = Words.First.empty() || (Words.Value.empty() && !Words.HasEquals &&
                                                     Words.FirstColumn + Words.First.size() == Column);
    if (InFirstWord)
    {
        if (Chain.empty())
            for (const std::string &Keyword : Schema.BlockKeywords())
                Items.push_back(CompletionItem(Keyword, KindKeyword, "block"));
        else
        {
            // All fields of the block are offered whatever has been typed so far; no prefix is
            // compared here.
            for (const TLspFieldHelp &Field : Schema.Fields(Chain))
                Items.push_back(CompletionItem(Field.Name, KindField, Field.Kind));
            Items.push_back(CompletionItem("End", KindKeyword, "ends " + Chain.back().Keyword));
        }
        return {{"isIncomplete", false}, {"items", std::move(Items)}};
    }
    if (Chain.empty())
        return {{"isIncomplete", false}, {"items", std::move(Items)}};
    // True while the value has no second word yet, so "Foo" passes and "Foo Bar" does not.
    const bool InFirstValueWord = FirstWordOf(Words.Value).size() == Words.Value.size();
    const std::vector<std::string> Classes = Schema.ModuleClasses(Words.First);
    // For a field that takes a module the answer ends here either way: the classes for the first
    // word of the value, and nothing for the words after it.
    if (!Classes.empty())
    {
        if (InFirstValueWord)
            for (const std::string &Class : Classes)
                Items.push_back(CompletionItem(Class, KindClass, std::string(Words.First) + " module"));
        return {{"isIncomplete", false}, {"items", std::move(Items)}};
    }
    TLspFieldHelp Help;
    if (Schema.Field(Chain, Words.First, Help))
    {
        for (const std::string &Value : Help.Values)
            Items.push_back(CompletionItem(Value, KindEnumMember, Help.Target));
        if (Help.Kind == "reference")
        {
            const TLspDefinitionIndex &Index = Workspace.Index();
            Index.ForEachName([&](std::string_view, const std::vector<TLspDefinitionRef> &Refs) {
                // A name gives one item however many definitions of the target type stand under
                // its key, so the search stops at the first. Definitions of other types under the
                // same key are passed over.
                for (const TLspDefinitionRef &Ref : Refs)
                    if (Schema.DefinitionType(Index.Definition(Ref).Type) == Help.Target)
                    {
                        Items.push_back(CompletionItem(Index.Definition(Ref).Name, KindReference, Help.Target));
                        break;
                    }
            });
        }
    }
    return {{"isIncomplete", false}, {"items", std::move(Items)}};
}

json Hover(TLspWorkspace &Workspace, const json &Params)
{
    const TLspPosition Position = PositionOf(Params);
    TDocumentView View;
    ViewDocument(Workspace, Params, View);
    const TWord Word = WordAt(*View.Text, Position);
    if (Word.Text.empty())
        return nullptr;
    const TLspLineWords Words = SplitLspLine(View.Text->Line(Position.Line));
    const std::vector<TLspOwnerStep> Chain = OwnerChain(View, Position.Line);
    std::string Text;
    TLspFieldHelp Help;
    // The first word of the line is explained from the schema, as a field inside a block or as a
    // block keyword outside one. Later words are taken as names of definitions.
    if (Word.Column == Words.FirstColumn)
    {
        if (!Chain.empty() && Workspace.Schema().Field(Chain, Word.Text, Help))
            Text = DescribeField(Help);
        else if (Chain.empty() && Workspace.Check().Schema().FindBlock(Word.Text) >= 0)
            Text = "**" + std::string(Word.Text) + "**: block keyword";
    }
    else
    {
        // The same lookup as in Definition, so hovering describes the places that going to the
        // definition would lead to.
        const std::vector<TLspDefinitionRef> Refs = DefinitionsAt(Workspace, View, Position, Word);
        for (std::size_t Index = 0; Index < Refs.size() && Index < 10; ++Index)
        {
            const TLspDefinition &Definition = Workspace.Index().Definition(Refs[Index]);
            Text += (Text.empty() ? "" : "\n\n") + Definition.Type + " **" + Definition.Name + "**, " +
                    Workspace.Index().Path(Refs[Index].File) + ":" + std::to_string(Definition.Line + 1);
        }
        // Of 12 definitions, 10 are described and the text ends with "(2 more)".
        if (Refs.size() > 10)
            Text += "\n\n(" + std::to_string(Refs.size() - 10) + " more)";
    }
    // A word nobody can explain gives null, the protocol's answer for no hover, and not an empty
    // box.
    if (Text.empty())
        return nullptr;
    const int End = Word.Column + static_cast<int>(Word.Text.size());
    return {{"contents", {{"kind", "markdown"}, {"value", LspWireText::ToWire(Text)}}},
            {"range", Range(Position.Line, Word.Column, Position.Line, End)}};
}

} // namespace LspFeatures
