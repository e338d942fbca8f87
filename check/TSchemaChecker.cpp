/*
 * Checks the text of a game INI file against the schema and fills TFileFacts with diagnostics,
 * definitions, references and disabled codes. The constructor prepares hint and lookup lists from
 * the schema; a check then creates a TRun, feeds it the lines in order and calls Finish after the
 * last one. TRun keeps a stack of open blocks, and the block on top decides whether a line opens a
 * nested block, sets a field, or shows that an End is missing. Names that refer to other
 * definitions are recorded here, not resolved. Check handles a whole text, while CheckPieces cuts
 * it at top-level lines so that each piece has facts of its own.
 */
#include "check/TSchemaChecker.h"

#include "check/SpellingHint.h"
#include "check/TGameLineReader.h"
#include "check/ValueSyntax.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace
{

constexpr int Skipped = -1; // the body of an unknown block or module: read up to its End

char Upper(char Byte)
{
    return Byte >= 'a' && Byte <= 'z' ? static_cast<char>(Byte - 'a' + 'A') : Byte;
}

// The sizes are compared first, so std::equal cannot run past the end of B.
bool SameWithoutCase(std::string_view A, std::string_view B)
{
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return Upper(X) == Upper(Y); });
}

std::string Quoted(std::string_view Text)
{
    return "'" + std::string(Text) + "'";
}

// The result begins with a space and is empty when no candidate is near, so callers append it to a
// message without a test.
std::string Hint(std::string_view Word, const std::vector<std::string_view> &Candidates)
{
    const std::string Near = NearestName(Word, Candidates);
    return Near.empty() ? std::string() : " (did you mean " + Quoted(Near) + "?)";
}

// Turns a one-bit mask into its index: 8 is shifted three times and gives 3. Both 0 and 1 give 0,
// so callers must rule out 0 beforehand.
int BitPosition(unsigned Bit)
{
    int Position = 0;
    while (Bit > 1)
    {
        Bit >>= 1;
        ++Position;
    }
    return Position;
}

struct TOpen
{
    int Owner; // schema owner, or Skipped
    int Line;
    int Column;
    // A view of a word in the checked text, kept long after its line was read; the text must
    // outlive the run.
    std::string_view Label;
    bool Replacing;          // inside ReplaceModule: its module keeps a tag of the object it replaces
    bool ModuleBody = false; // a skipped body of a module
    // The nearest block below with another owner, or -1: a run of blocks of one owner
    // (AddModule within AddModule...) answers every question alike, so it is passed over
    // at once.
    int Below = -1;
};

} // namespace

// The hint lists hold views of strings inside Schema, so Schema must stay alive and unchanged as
// long as the checker is used.
TSchemaChecker::TSchemaChecker(const TSchema &Schema) : FSchema(Schema)
{
    for (int Block = 0; Block < Schema.BlockCount(); ++Block)
        FTopLevelKeywords.push_back(Schema.Block(Block).Keyword);
    // One list per TModuleKey bit, at the index BitPosition gives: mkBehavior (1) is 0,
    // mkClientUpdate (8) is 3. A fifth key would need the 4 raised here and in the loop below.
    FModuleClasses.resize(4);
    FFieldNames.resize(static_cast<std::size_t>(Schema.OwnerCount()));
    for (int Owner = 0; Owner < Schema.OwnerCount(); ++Owner)
    {
        const TSchemaOwner &Table = Schema.Owner(Owner);
        for (int Bit = 0; Bit < 4; ++Bit)
            if (Table.IsModule && (Table.ModuleKeys & (1u << Bit)) != 0)
                FModuleClasses[static_cast<std::size_t>(Bit)].push_back(Table.Name);
        // Debug-only fields and the "*" wildcard are left out, so that a hint does not propose
        // them.
        for (const TSchemaField &Field : Table.Fields)
            if (!Field.DebugOnly && Field.Name != "*")
                FFieldNames[static_cast<std::size_t>(Owner)].push_back(Field.Name);
        // Collects the keys that open a block in some module class. They stand in for the field
        // table when the class of a module is unknown.
        if (Table.IsModule)
            for (std::string &Key : Schema.NestedKeys(Owner))
                FModuleNestedKeys.push_back(std::move(Key));
    }
    // Line looks keys up with binary_search, which needs sorted order; several classes may share a
    // key, hence the removal of duplicates.
    std::sort(FModuleNestedKeys.begin(), FModuleNestedKeys.end());
    FModuleNestedKeys.erase(std::unique(FModuleNestedKeys.begin(), FModuleNestedKeys.end()), FModuleNestedKeys.end());
}

// The state of one pass over a text: the open blocks, the module tags of the current top-level
// block, and where findings go. It starts with no block open, so the first line given to it must
// stand at top level.
class TSchemaChecker::TRun
{
  public:
    TRun(const TSchemaChecker &Checker, TFileFacts &Facts) : FChecker(Checker), FSchema(Checker.FSchema), FFacts(&Facts)
    {
    }

    // No block is open: the next line that has words begins a block of its own.
    bool AtTopLevel() const { return FOpen.empty(); }
    // What is found from now on goes to Facts.
    void FillNext(TFileFacts &Facts) { FFacts = &Facts; }

    // Tries the meanings of a line in a fixed order: End, a top-level keyword when nothing is
    // open, a nested block, a field of the top block, something an enclosing block knows, a new
    // top-level block, and at last an unknown field.
    void Line(const TGameLine &Line)
    {
        // Comes before the test for words, because a directive may stand on a line that holds
        // nothing but a comment.
        if (Line.HasComment)
            ReadDirective(Line.Comment);
        if (Line.Words.empty())
            return;
        const std::vector<TGameWord> &Words = Line.Words;
        const TGameWord &First = Words[0];
        // End closes the innermost block whatever its kind, skipped ones included; it does not
        // name the block it closes.
        if (SameWithoutCase(First.Text, "End"))
        {
            if (FOpen.empty())
                Add(First, TSeverity::svError, TDiagnosticCode::dcStrayEnd, "End with no open block");
            else
                FOpen.pop_back();
            return;
        }
        if (FOpen.empty())
        {
            TopLevel(Words);
            return;
        }
        // Top refers into FOpen, so it must not be read after a Push, resize or clear.
        const TOpen &Top = FOpen.back();
        if (Top.Owner == Skipped)
        {
            // Skipped lines are not checked, but nested blocks must still be counted, or their End
            // would close the skipped body too early. In a module body just the keys that module
            // classes use count as openers; in an unknown block any nested key does.
            const bool Opens = Top.ModuleBody ? std::binary_search(FChecker.FModuleNestedKeys.begin(),
                                                                   FChecker.FModuleNestedKeys.end(), First.Text)
                                              : FSchema.IsNestedKeyAnywhere(First.Text);
            if (Opens)
                Push(TOpen{Skipped, First.Line, First.Column, First.Text, false, Top.ModuleBody});
            return;
        }
        // The test is against -1 and not for a negative number, since NestedModule is -2 and does
        // open a block.
        const int Nested = FSchema.NestedOwner(Top.Owner, First.Text);
        if (Nested != -1)
        {
            OpenNested(Nested, Words);
            return;
        }
        // A debug-only field goes on to the search below: an enclosing block may know the name,
        // and otherwise it gets a message of its own.
        const TSchemaField *Field = FSchema.FindField(Top.Owner, First.Text);
        if (Field != nullptr && !Field->DebugOnly)
        {
            CheckValue(*Field, Words);
            return;
        }
        // Not a field here. A field or a key that opens a block in an enclosing block, or a
        // block keyword: the blocks above lack their End.
        // The blocks of the top's owner do not know it either.
        for (int Below = Top.Below; Below >= 0; Below = FOpen[static_cast<std::size_t>(Below)].Below)
        {
            const auto Enclosing = static_cast<std::size_t>(Below);
            const int Owner = FOpen[Enclosing].Owner;
            if (Owner == Skipped)
                continue;
            const int Opens = FSchema.NestedOwner(Owner, First.Text);
            const TSchemaField *Known = Opens == -1 ? FSchema.FindField(Owner, First.Text) : nullptr;
            // FindField lets a "*" field answer any name. Comparing the real name keeps an
            // enclosing wildcard table from claiming every misspelt field as proof of a missing
            // End.
            if (Opens == -1 && (Known == nullptr || Known->DebugOnly || Known->Name != First.Text))
                continue;
            // Must precede the resize, which removes the block being reported.
            MissingEnd(First, FOpen.back());
            // Goes on as if the missing End lines had been there: with three blocks open and the
            // match at index 0, one remains. The following lines are then checked against the
            // right table instead of each giving an error.
            FOpen.resize(Enclosing + 1);
            if (Opens != -1)
                OpenNested(Opens, Words);
            else
                CheckValue(*Known, Words);
            return;
        }
        // A block keyword begins the next block, unless '=' makes it a field (that the game
        // does not know here either).
        if (FSchema.FindBlock(First.Text) >= 0 && !Line.EqualsAfterFirst)
        {
            // Names the outermost block, as a new top-level block means that this one was never
            // closed; the blocks inside it get no message of their own.
            MissingEnd(First, FOpen.front());
            FOpen.clear();
            TopLevel(Words);
            return;
        }
        if (Field != nullptr)
            Add(First, TSeverity::svError, TDiagnosticCode::dcUnknownField,
                "only debug builds of the game know the field " + Quoted(First.Text) + " of " + Quoted(Top.Label));
        else
            Add(First, TSeverity::svError, TDiagnosticCode::dcUnknownField,
                "unknown field " + Quoted(First.Text) + " in " + Quoted(Top.Label) +
                    Hint(First.Text, FChecker.FFieldNames[static_cast<std::size_t>(Top.Owner)]));
    }

    // Reports blocks still open at the end of the text, as one diagnostic on the outermost. An
    // unknown top-level block is passed over, since TopLevel has already reported it.
    void Finish()
    {
        if (!FOpen.empty() && FOpen.front().Owner != Skipped)
        {
            const TOpen &Outer = FOpen.front();
            std::string Text = Quoted(Outer.Label) + " is not closed by End before the end of the file";
            if (FOpen.size() > 1)
                Text += " (its " + Quoted(FOpen.back().Label) + " block at line " + std::to_string(FOpen.back().Line) +
                        " is open too)";
            FFacts->Diagnostics.push_back(TDiagnostic{Outer.Line, Outer.Column,
                                                      Outer.Column + static_cast<int>(Outer.Label.size()),
                                                      TSeverity::svError, TDiagnosticCode::dcMissingEnd, Text});
            std::stable_sort(FFacts->Diagnostics.begin(), FFacts->Diagnostics.end(),
                             [](const TDiagnostic &A, const TDiagnostic &B) { return A.Line < B.Line; });
        }
    }

  private:
    // Sets Below, so callers leave it at its default. With owners 5, 7, 7 pushed in turn, Below
    // becomes -1, 0, 0: the third block copies the value of the second because they share an
    // owner.
    void Push(TOpen Open)
    {
        if (!FOpen.empty())
            Open.Below = FOpen.back().Owner == Open.Owner ? FOpen.back().Below : static_cast<int>(FOpen.size()) - 1;
        FOpen.push_back(Open);
    }

    // The end column is one past the word: a word of 5 bytes at column 3 ends at 8.
    void Add(const TGameWord &Word, TSeverity Severity, TDiagnosticCode Code, std::string Message)
    {
        FFacts->Diagnostics.push_back(TDiagnostic{Word.Line, Word.Column,
                                                  Word.Column + static_cast<int>(Word.Text.size()), Severity, Code,
                                                  std::move(Message)});
    }

    // Names are joined in one string without separators and found by offset and length: after
    // "Tank" at 0, "Jeep" is at 4. Offsets stay valid when the string grows and do not depend on
    // the checked text.
    std::uint32_t Store(std::string_view Name)
    {
        const auto Offset = static_cast<std::uint32_t>(FFacts->Names.size());
        FFacts->Names.append(Name);
        return Offset;
    }

    // Records a name for later lookup. A negative type has no definitions to look in, and "None"
    // in any case means no object, so neither is recorded. FAtOnce must be set before the call.
    void Reference(int Type, const TGameWord &Word)
    {
        if (Type < 0 || Word.Text.empty() || SameWithoutCase(Word.Text, "None"))
            return;
        FFacts->References.push_back(TFactReference{Type, Word.Line, Word.Column,
                                                    Word.Column + static_cast<int>(Word.Text.size()), Store(Word.Text),
                                                    static_cast<std::uint32_t>(Word.Text.size()), FAtOnce});
    }

    // Placed on the word that revealed the gap, not on the unclosed block, whose line is given in
    // the message.
    void MissingEnd(const TGameWord &Where, const TOpen &Unclosed)
    {
        Add(Where, TSeverity::svError, TDiagnosticCode::dcMissingEnd,
            Quoted(Unclosed.Label) + " opened at line " + std::to_string(Unclosed.Line) + " lacks its End before " +
                Quoted(Where.Text));
    }

    // Reads a comment such as "tesvor-check: disable CODE CODE". The prefix and "disable" must
    // match in case; any other comment is ignored without a message.
    void ReadDirective(std::string_view Comment)
    {
        std::size_t Pos = Comment.find_first_not_of(" \t");
        constexpr std::string_view Prefix = "tesvor-check:";
        if (Pos == std::string_view::npos || Comment.substr(Pos, Prefix.size()) != Prefix)
            return;
        TGameLine Words;
        // The rest of the comment is split by the same reader as the INI lines, so its words are
        // separated by the same rules.
        TGameLineReader Reader(Comment.substr(Pos + Prefix.size()));
        if (!Reader.Next(Words) || Words.Words.empty() || Words.Words[0].Text != "disable")
            return;
        for (std::size_t Index = 1; Index < Words.Words.size(); ++Index)
        {
            const TDiagnosticCode Code = Diagnostics::CodeOf(Words.Words[Index].Text);
            // One bit per code, in the facts being filled at that moment. Diagnostics are still
            // added; the bits merely record what was disabled. dcCount here means that the word is
            // no known code.
            if (Code != TDiagnosticCode::dcCount)
                FFacts->Disabled |= 1u << static_cast<unsigned>(Code);
        }
    }

    // Starts a top-level block; the caller makes sure that none is open. Module tags need to
    // differ within one such block, so the earlier ones are dropped.
    void TopLevel(const std::vector<TGameWord> &Words)
    {
        const TGameWord &First = Words[0];
        if (!FTags.empty())
            FTags = {}; // clear() would sweep every bucket a large block left behind
        const int Index = FSchema.FindBlock(First.Text);
        if (Index < 0)
        {
            Add(First, TSeverity::svError, TDiagnosticCode::dcUnknownBlock,
                Quoted(First.Text) + " is not a block keyword" + Hint(First.Text, FChecker.FTopLevelKeywords));
            // The unknown block is opened all the same, so that its lines are passed over and its
            // End is not reported as stray.
            Push(TOpen{Skipped, First.Line, First.Column, First.Text, false});
            return;
        }
        const TSchemaBlock &Block = FSchema.Block(Index);
        // Starts with the position of the keyword and an empty name, which unnamed and one-line
        // blocks keep; a named block moves it to its name below.
        TFactDefinition Definition{Index,
                                   Block.DefinitionType,
                                   First.Line,
                                   First.Column,
                                   First.Column + static_cast<int>(First.Text.size()),
                                   0,
                                   0};
        if (Block.Form == TBlockForm::bfNamed)
        {
            // Without a name no definition is recorded, but the block is still opened further down
            // and its fields are checked.
            if (Words.size() < 2)
                Add(First, TSeverity::svError, TDiagnosticCode::dcMissingName, Quoted(First.Text) + " needs a name");
            else
            {
                const TGameWord &Name = Words[1];
                Definition.Line = Name.Line;
                Definition.Column = Name.Column;
                Definition.EndColumn = Name.Column + static_cast<int>(Name.Text.size());
                Definition.NameOffset = Store(Name.Text);
                Definition.NameLength = static_cast<std::uint32_t>(Name.Text.size());
                FFacts->Definitions.push_back(Definition);
                // A reskin is built on the object it names second.
                if (First.Text == "ObjectReskin" && Words.size() > 2)
                {
                    FAtOnce = true;
                    Reference(Block.DefinitionType, Words[2]);
                }
            }
        }
        else
            FFacts->Definitions.push_back(Definition);
        // A one-line block has no body and no End. If it were pushed, the lines after it would be
        // read as its fields.
        if (Block.Form != TBlockForm::bfLine)
            Push(TOpen{Block.Owner, First.Line, First.Column, First.Text, false});
    }

    // Opens a nested block or module; at least one block must be open. Every path pushes exactly
    // one entry, even after an error, so that the End of the body finds its match.
    void OpenNested(int Nested, const std::vector<TGameWord> &Words)
    {
        const TGameWord &First = Words[0];
        // Inherited from the enclosing block, so it holds at any depth inside a ReplaceModule.
        const bool Replacing = FOpen.back().Replacing || First.Text == "ReplaceModule";
        if (Nested != TSchema::NestedModule)
        {
            Push(TOpen{Nested, First.Line, First.Column, First.Text, Replacing});
            return;
        }
        const unsigned Bit = TSchema::ModuleKeyBit(First.Text);
        // A named const vector gives both arms of the conditional below the same type, so Classes
        // binds to the stored list without copying it. A key with no module bit gets no
        // candidates.
        const std::vector<std::string_view> NoClasses;
        const std::vector<std::string_view> &Classes =
            Bit != 0 ? FChecker.FModuleClasses[static_cast<std::size_t>(BitPosition(Bit))] : NoClasses;
        if (Words.size() < 2)
        {
            Add(First, TSeverity::svError, TDiagnosticCode::dcUnknownModule,
                Quoted(First.Text) + " names no module class");
            Push(TOpen{Skipped, First.Line, First.Column, First.Text, Replacing, true});
            return;
        }
        const TGameWord &Class = Words[1];
        const int Module = FSchema.FindModule(Class.Text);
        if (Module < 0)
        {
            Add(Class, TSeverity::svError, TDiagnosticCode::dcUnknownModule,
                "unknown module class " + Quoted(Class.Text) + Hint(Class.Text, Classes));
            Push(TOpen{Skipped, First.Line, First.Column, Class.Text, Replacing, true});
            return;
        }
        // ModuleKeys may hold several bits. A class with 2 (mkDraw) after a key with bit 1
        // (mkBehavior) gives 0 and is refused; for a key without a bit any known class passes.
        if (Bit != 0 && (FSchema.Owner(Module).ModuleKeys & Bit) == 0)
        {
            // Its fields are those of another kind of module: the body is not checked.
            Add(Class, TSeverity::svError, TDiagnosticCode::dcModuleWrongSlot,
                Quoted(Class.Text) + " is not a " + std::string(First.Text) + " module" + Hint(Class.Text, Classes));
            Push(TOpen{Skipped, First.Line, First.Column, Class.Text, Replacing, true});
            return;
        }
        // Pushed before the tag is looked at, so the body is checked even when the tag is missing
        // or repeated.
        Push(TOpen{Module, First.Line, First.Column, Class.Text, Replacing});
        if (Words.size() < 3)
        {
            Add(Class, TSeverity::svError, TDiagnosticCode::dcMissingModuleTag,
                Quoted(Class.Text) + " has no module tag");
            return;
        }
        if (Replacing)
            return;
        const TGameWord &Tag = Words[2];
        const auto [Seen, New] = FTags.try_emplace(Tag.Text, Tag.Line);
        if (!New)
            Add(Tag, TSeverity::svWarning, TDiagnosticCode::dcDuplicateModuleTag,
                "module tag " + Quoted(Tag.Text) + " is already used at line " + std::to_string(Seen->second) +
                    "; the game keeps both modules, and an override by tag meets the first only");
    }

    // Marks the first value word, or the key itself when the line has no value.
    void BadValue(const std::vector<TGameWord> &Words, const std::string &Text)
    {
        const TGameWord &Where = Words.size() > 1 ? Words[1] : Words[0];
        Add(Where, TSeverity::svError, TDiagnosticCode::dcBadValue, Text);
    }

    static std::string FoundText(const std::vector<TGameWord> &Words)
    {
        return Words.size() > 1 ? "found " + Quoted(Words[1].Text) : "found nothing";
    }

    // Single-value kinds look at the first value word and ignore the rest. FAtOnce is set here for
    // each field, which also clears what an earlier line or a reskin left in it.
    void CheckValue(const TSchemaField &Field, const std::vector<TGameWord> &Words)
    {
        FAtOnce = Field.LookedUpAtOnce;
        const bool Present = Words.size() > 1;
        const std::string_view Value = Present ? Words[1].Text : std::string_view();
        switch (Field.Kind)
        {
        case TValueKind::vkInt:
            if (!Present || !ValueSyntax::StartsWithInteger(Value))
                BadValue(Words, "int: expected a whole number, " + FoundText(Words));
            return;
        case TValueKind::vkReal:
        case TValueKind::vkAngle:
        case TValueKind::vkDuration:
        case TValueKind::vkVelocity:
            if (!Present || !ValueSyntax::StartsWithReal(Value))
                BadValue(Words, "real: expected a number, " + FoundText(Words));
            return;
        case TValueKind::vkPercent:
            if (!Present || !ValueSyntax::StartsWithReal(Value))
                BadValue(Words, "percent: expected a percentage such as 50%, " + FoundText(Words));
            return;
        case TValueKind::vkBool:
            if (!Present || !ValueSyntax::IsBool(Value))
                BadValue(Words, "bool: expected Yes or No, " + FoundText(Words));
            return;
        case TValueKind::vkRgb: {
            const std::string Problem = ValueSyntax::CheckLabelled(Words, 1, "RGB");
            if (!Problem.empty())
                BadValue(Words, "colour: " + Problem);
            return;
        }
        case TValueKind::vkCoord:
        case TValueKind::vkCoord2D: {
            const std::string Problem =
                ValueSyntax::CheckLabelled(Words, 1, Field.Kind == TValueKind::vkCoord ? "XYZ" : "XY");
            if (!Problem.empty())
                BadValue(Words, "coordinate: " + Problem);
            return;
        }
        case TValueKind::vkEnum:
            if (!Present || !FSchema.ListHas(Field.List, Value))
                BadValue(Words, "enum: " + (Present ? Quoted(Value) : std::string("nothing")) + " is not one of " +
                                    FSchema.ListName(Field.List) + ListHint(Field.List, Value));
            return;
        case TValueKind::vkFlags:
            CheckFlags(Field, Words);
            return;
        // A missing name is not an error here, and a present one is just recorded.
        case TValueKind::vkRef:
            if (Present)
                Reference(Field.Target, Words[1]);
            return;
        case TValueKind::vkRefs:
            for (std::size_t Index = 1; Index < Words.size(); ++Index)
                Reference(Field.Target, Words[Index]);
            return;
        case TValueKind::vkOther:
            ReadLayout(Field, Words);
            return;
        // These kinds accept anything. They are listed instead of using a default, so a compiler
        // can warn when a new kind is not handled.
        case TValueKind::vkString:
        case TValueKind::vkList:
        case TValueKind::vkBlock:
            return;
        }
    }

    // With no value there is nothing to compare, so no hint is given.
    std::string ListHint(int List, std::string_view Value) const
    {
        if (Value.empty())
            return {};
        const std::vector<std::string> &Values = FSchema.ListValues(List);
        const std::vector<std::string_view> Candidates(Values.begin(), Values.end());
        return Hint(Value, Candidates);
    }

    // Stops at the first unknown flag, so a line gives one diagnostic at most; a line with no
    // flags is accepted.
    void CheckFlags(const TSchemaField &Field, const std::vector<TGameWord> &Words)
    {
        for (std::size_t Index = 1; Index < Words.size(); ++Index)
        {
            std::string_view Name = Words[Index].Text;
            if (SameWithoutCase(Name, "NONE") || SameWithoutCase(Name, "ALL"))
                continue;
            // "+NAME" and "-NAME" are looked up as NAME. A lone sign is kept whole, so it is
            // looked up as it stands and not as an empty name.
            if (Name.size() > 1 && (Name[0] == '+' || Name[0] == '-'))
                Name.remove_prefix(1);
            if (FSchema.ListHas(Field.List, Name))
                continue;
            Add(Words[Index], TSeverity::svError, TDiagnosticCode::dcBadValue,
                "flags: " + Quoted(Words[Index].Text) + " is not a flag of " + FSchema.ListName(Field.List) +
                    ListHint(Field.List, Name));
            return;
        }
    }

    // Next is the word that the next positional rule takes, starting after the key. With the rules
    // skip, name, one, word 1 is passed over, word 2 is checked against the list and word 3 is
    // recorded as a reference. Next may run past the end of the line, so each rule tests it before
    // reading. An empty layout checks nothing.
    void ReadLayout(const TSchemaField &Field, const std::vector<TGameWord> &Words)
    {
        std::size_t Next = 1;
        for (const TLayoutRule &Rule : Field.Layout)
        {
            switch (Rule.Kind)
            {
            case TLayoutRule::TKind::lrSkip:
                ++Next;
                break;
            case TLayoutRule::TKind::lrName:
                if (Next >= Words.size() || !FSchema.ListHas(Rule.List, Words[Next].Text))
                {
                    const bool Present = Next < Words.size();
                    Add(Present ? Words[Next] : Words[0], TSeverity::svError, TDiagnosticCode::dcBadValue,
                        "enum: " + (Present ? Quoted(Words[Next].Text) : std::string("nothing")) + " is not one of " +
                            FSchema.ListName(Rule.List) +
                            (Present ? ListHint(Rule.List, Words[Next].Text) : std::string()));
                    // The later rules are not applied, so references further along this line are
                    // not recorded.
                    return;
                }
                ++Next;
                break;
            case TLayoutRule::TKind::lrOne:
                // A missing word is passed over without a message.
                if (Next < Words.size())
                    Reference(Rule.Type, Words[Next]);
                ++Next;
                break;
            case TLayoutRule::TKind::lrRest:
                // Uses up the line: a positional rule after this one finds no word left.
                for (; Next < Words.size(); ++Next)
                    Reference(Rule.Type, Words[Next]);
                break;
            case TLayoutRule::TKind::lrKeyed:
                // Looks through the whole line and leaves Next alone, so the position of keyed
                // words does not matter to this rule.
                for (std::size_t Index = 1; Index < Words.size(); ++Index)
                {
                    const std::string_view Text = Words[Index].Text;
                    // The strict size test demands at least one character after the key, so a bare
                    // "KEY:" gives no reference.
                    if (Text.size() > Rule.Key.size() && SameWithoutCase(Text.substr(0, Rule.Key.size()), Rule.Key))
                    {
                        const int Skip = static_cast<int>(Rule.Key.size());
                        // The reference covers the name without its key: for "KEY:Tank" at column
                        // 10 it starts at 14.
                        Reference(Rule.Type, TGameWord{Text.substr(Rule.Key.size()), Words[Index].Line,
                                                       Words[Index].Column + Skip});
                    }
                }
                break;
            }
        }
    }

    const TSchemaChecker &FChecker;
    const TSchema &FSchema;
    // A pointer and not a reference, because FillNext aims it at the facts of the next piece.
    TFileFacts *FFacts;
    // The outermost block is at the front and the innermost at the back. An entry's Below is an
    // index into this stack, so entries are added and removed at the back alone.
    std::vector<TOpen> FOpen;
    std::unordered_map<std::string_view, int> FTags; // module tags of the open top-level block, first line
    bool FAtOnce = false;                            // the field being read looks its names up at once
};

// Facts is reset first, so an object from an earlier check can be passed again.
void TSchemaChecker::Check(std::string_view Text, bool MapOverride, TFileFacts &Facts) const
{
    Facts = TFileFacts();
    Facts.MapOverride = MapOverride;
    TRun Run(*this, Facts);
    TGameLineReader Reader(Text);
    TGameLine Line;
    while (Reader.Next(Line))
        Run.Line(Line);
    Run.Finish();
}

// Checks Text from Start, which must be a place where no block is open, and appends pieces to
// Pieces without clearing it. Once a cut lies at or after Until, Stop is asked whether to end
// there; if it agrees, the rest of the text is not read.
void TSchemaChecker::CheckPieces(std::string_view Text, std::size_t Start, int FirstLine, bool MapOverride,
                                 std::size_t Until, const std::function<bool(std::size_t Offset, int Line)> &Stop,
                                 std::vector<TFactPiece> &Pieces) const
{
    // The piece being filled is always the last: Pieces may move as it grows, so the run
    // is told of each new one.
    const auto Begin = [&](std::size_t At, int Line) {
        TFactPiece &Piece = Pieces.emplace_back();
        Piece.Start = At;
        Piece.End = At;
        Piece.FirstLine = Line;
        Piece.Facts.MapOverride = MapOverride;
        return &Piece;
    };
    TFactPiece *Piece = Begin(Start, FirstLine);
    TRun Run(*this, Piece->Facts);
    TGameLineReader Reader(Text, Start, FirstLine);
    TGameLine Line;
    for (;;)
    {
        // Both are taken before Next moves the reader on, so they describe where the coming line
        // begins.
        const std::size_t At = Reader.Offset();
        const int LineAt = Reader.EditorLine();
        if (!Reader.Next(Line))
            break;
        // Cuts where a line with words follows a closed block; blank and comment lines between
        // blocks stay with the piece before. The first test avoids an empty piece when Start
        // itself is such a line. A keyword met while a block lacks its End does not cut, so the
        // unclosed block and the next share a piece.
        if (At > Piece->Start && !Line.Words.empty() && Run.AtTopLevel())
        {
            Piece->End = At;
            // Returning without Finish loses nothing, as no block is open at a cut.
            if (At >= Until && Stop(At, LineAt))
                return;
            Piece = Begin(At, LineAt);
            // Must come before Line is called, or the findings of the new block's first line would
            // go to the previous piece.
            Run.FillNext(Piece->Facts);
        }
        Run.Line(Line);
    }
    Piece->End = Text.size();
    // The cuts lie between top-level blocks, so a block still open began in the last piece, and
    // its diagnostic goes there.
    Run.Finish();
}
