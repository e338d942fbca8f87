/*
 * Splits one line of text into tokens by dispatching on the byte at FRun. SetLine and SetLineFrom
 * place FRun and call Next, which notes the token's start in FTokenPos and runs the procedure
 * FProcTable holds for the byte, or a comment continuation while FRange says a block comment is
 * open. The procedure sets FTokenID and moves FRun, so the token is the bytes from FTokenPos up to
 * FRun. FRange outlives the line: a client sets it with SetRange or ResetRange before scanning a
 * line out of sequence.
 */
#include "highlight/TGeneralHighlighter.h"

#include "platform/CodePage.h"

#include <string>
#include <utility>

namespace
{

// The bytes that continue an identifier: '0'..'9', 'A'..'Z', '_', 'a'..'z'. Fixed,
// built at compile time, only read afterwards.
constexpr std::array<bool, 256> MakeIdentifierContinuation()
{
    std::array<bool, 256> Table{};
    for (int B = '0'; B <= '9'; ++B)
        Table[static_cast<std::size_t>(B)] = true;
    for (int B = 'A'; B <= 'Z'; ++B)
        Table[static_cast<std::size_t>(B)] = true;
    for (int B = 'a'; B <= 'z'; ++B)
        Table[static_cast<std::size_t>(B)] = true;
    Table['_'] = true;
    return Table;
}
constexpr std::array<bool, 256> IdentifierContinuation = MakeIdentifierContinuation();

// Bytes that a run of blanks takes: 1..9, 11, 12, 14..32 (not NUL, LF or CR).
constexpr std::array<bool, 256> MakeSpaceContinuation()
{
    std::array<bool, 256> Table{};
    // Starting at 1 leaves NUL false, which SkipWhile relies on to stop at the line's end.
    for (int B = 1; B <= 32; ++B)
        Table[static_cast<std::size_t>(B)] = B != 10 && B != 13;
    return Table;
}
constexpr std::array<bool, 256> SpaceContinuation = MakeSpaceContinuation();

constexpr bool IsDigit(unsigned char B)
{
    return B >= '0' && B <= '9';
}
constexpr bool IsHexDigit(unsigned char B)
{
    return IsDigit(B) || (B >= 'A' && B <= 'F') || (B >= 'a' && B <= 'f');
}

template <typename TPredicate> constexpr std::array<bool, 256> MakeTable(TPredicate Predicate)
{
    std::array<bool, 256> Table{};
    for (int B = 0; B < 256; ++B)
        Table[static_cast<std::size_t>(B)] = Predicate(static_cast<unsigned char>(B));
    return Table;
}
constexpr std::array<bool, 256> DigitTable = MakeTable(IsDigit);
constexpr std::array<bool, 256> HexDigitTable = MakeTable(IsHexDigit);
constexpr std::array<bool, 256> NotLineEndTable =
    MakeTable([](unsigned char B) { return B != 0 && B != 10 && B != 13; });

// An empty view may have no data pointer; the scanner still needs a NUL to stop on.
constexpr char EmptyLine[1] = {0};

} // namespace

TGeneralHighlighter::TGeneralHighlighter() : FLine(EmptyLine), FKeyWords(std::make_unique<TKeywordList>())
{
    auto Make = [this](const char *Name, TFontStyles Style) {
        auto Attribute = std::make_unique<THighlighterAttributes>(Name);
        Attribute->SetStyle(Style);
        // The pointer stays valid after the move: only ownership passes to the base class, the
        // object stays where it is.
        THighlighterAttributes *Raw = Attribute.get();
        AddAttribute(std::move(Attribute));
        return Raw;
    };
    FCommentAttri = Make("Comment", {fsItalic});
    FIdentifierAttri = Make("Identifier", {});
    FKeyAttri = Make("Reserved Word", {fsBold});
    FNumberAttri = Make("Number", {});
    FSpaceAttri = Make("Space", {});
    FStringAttri = Make("String", {});
    FSymbolAttri = Make("Symbol", {});
    FPreprocessorAttri = Make("Preprocessor", {});
    SetAttributesOnChange([this](TObject *Sender) { DefHighlightChange(Sender); });
    // Indexed by the ordinal of the token kind, so the order must follow TtkTokenKind. The last
    // two kinds share the symbol attribute.
    FAttributeOfKind = {FCommentAttri,      FIdentifierAttri, FKeyAttri,    nullptr,      FNumberAttri,
                        FPreprocessorAttri, FSpaceAttri,      FStringAttri, FSymbolAttri, FSymbolAttri};

    FDelimiter = '\'';
    // Calls the base version by name: the override returns FIdentChars, which is still empty here.
    FIdentChars = TCustomHighlighter::GetIdentChars();
    MakeMethodTables();
    FRange = rsUnKnown;
}

TGeneralHighlighter::~TGeneralHighlighter() = default;

// Fills the table from the fixed byte classes and FDelimiter, so it must run again whenever
// FDelimiter changes. The tests for 0, 10 and 13 must come before B <= 32, which would claim them
// for SpaceProc.
void TGeneralHighlighter::MakeMethodTables()
{
    for (int B = 0; B < 256; ++B)
    {
        TProcTableProc Proc = &TGeneralHighlighter::UnknownProc;
        if (B == 0)
            Proc = &TGeneralHighlighter::NullProc;
        else if (B == 10)
            Proc = &TGeneralHighlighter::LFProc;
        else if (B == 13)
            Proc = &TGeneralHighlighter::CRProc;
        else if (B <= 32)
            Proc = &TGeneralHighlighter::SpaceProc;
        else if (B == '#')
            Proc = &TGeneralHighlighter::AsciiCharProc;
        else if (B == '$')
            Proc = &TGeneralHighlighter::IntegerProc;
        else if (B == '(')
            Proc = &TGeneralHighlighter::RoundOpenProc;
        else if (B == '/')
            Proc = &TGeneralHighlighter::SlashProc;
        else if (IsDigit(static_cast<unsigned char>(B)))
            Proc = &TGeneralHighlighter::NumberProc;
        else if (B == ';')
            Proc = &TGeneralHighlighter::PointCommaProc;
        else if ((B >= 'A' && B <= 'Z') || B == '_' || (B >= 'a' && B <= 'z'))
            Proc = &TGeneralHighlighter::IdentProc;
        else if (B == '{')
            Proc = &TGeneralHighlighter::BraceOpenProc;
        FProcTable[static_cast<std::size_t>(B)] = Proc;
    }
    // Set last, over the class chosen above. After a switch from ' to ", the rebuilt table sends
    // byte 39 back to UnknownProc and byte 34 to StringProc.
    FProcTable[static_cast<unsigned char>(FDelimiter)] = &TGeneralHighlighter::StringProc;
}

// ---- Scanning interface ---------------------------------------------------------------

void TGeneralHighlighter::SetLine(std::string_view Text, int LineNumber)
{
    FLine = Text.data() != nullptr ? Text.data() : EmptyLine;
    FRun = 0;
    FLineNumber = LineNumber;
    // Makes the first token current at once, so a client reads before it calls Next. FRange is
    // left alone: a comment open at the end of the previous line continues here.
    Next();
}

bool TGeneralHighlighter::SetLineFrom(std::string_view Text, int LineNumber, int Position)
{
    FLine = Text.data() != nullptr ? Text.data() : EmptyLine;
    // Position must lie between 0 and the length of the text, and FRange must already hold the
    // range from before that token.
    FRun = static_cast<std::size_t>(Position);
    FLineNumber = LineNumber;
    Next();
    return true;
}

void TGeneralHighlighter::Next()
{
    // Each token starts where the last one ended, which keeps the sequence gapless.
    FTokenPos = FRun;
    // Outside a comment, the usual case, first.
    if (FRange == rsUnKnown)
    {
        (this->*FProcTable[Current()])();
        return;
    }
    switch (FRange)
    {
    case rsAnsi:
        AnsiProc();
        break;
    case rsPasStyle:
        PasStyleProc();
        break;
    case rsCStyle:
        CStyleProc();
        break;
    default:
        (this->*FProcTable[Current()])();
        break;
    }
}

void TGeneralHighlighter::ScanLine(TTokenSink &Sink)
{
    ScanLineWith(*this, Sink);
}

void TGeneralHighlighter::ScanLineBefore(TTokenSink &Sink, std::size_t End)
{
    // End is compared with token starts, so a token that begins before End is handed over whole:
    // with tokens at 0, 3 and 4 and End 4, Sink gets the first two.
    ScanLineBeforeWith(*this, Sink, End);
}

std::string TGeneralHighlighter::GetToken() const
{
    return std::string(GetTokenView());
}

// Only 1, 2 and 3 name open comments; every other value scans as rsUnKnown and is kept
// as rsUnKnown, so GetRange only ever gives 1 to 4.
void TGeneralHighlighter::SetRange(TRange Value)
{
    // Higher bits are dropped: 258 (0x102) counts as 2, while 256 counts as 0 and becomes
    // rsUnKnown.
    const auto LowByte = static_cast<std::uint8_t>(Value & 0xFF);
    if (LowByte >= static_cast<std::uint8_t>(rsAnsi) && LowByte <= static_cast<std::uint8_t>(rsCStyle))
        FRange = static_cast<TRangeState>(LowByte);
    else
        FRange = rsUnKnown;
}

THighlighterAttributes *TGeneralHighlighter::GetDefaultAttribute(int Index) const
{
    switch (Index)
    {
    case HL_ATTR_COMMENT:
        return FCommentAttri;
    case HL_ATTR_IDENTIFIER:
        return FIdentifierAttri;
    case HL_ATTR_KEYWORD:
        return FKeyAttri;
    case HL_ATTR_STRING:
        return FStringAttri;
    case HL_ATTR_WHITESPACE:
        return FSpaceAttri;
    case HL_ATTR_SYMBOL:
        return FSymbolAttri;
    // The number and preprocessor attributes have no index here, and callers must expect null for
    // an index outside the list.
    default:
        return nullptr;
    }
}

std::string TGeneralHighlighter::GetLanguageName() const
{
    return "General";
}

// ---- Keywords -------------------------------------------------------------------------

bool TGeneralHighlighter::IsKeyword(std::string_view Token)
{
    // Rejects by length before any key is built. The test may let a wrong length through, but must
    // not refuse the length of an entry.
    if (!FKeyWords->MayHaveLength(Token.size()))
        return false;
    // The sort key of the upper-cased token: equal to an entry's key exactly when the
    // keyword comparison finds the two equal.
    const std::array<unsigned char, 256> &Rank = CodePage::SortRanks();
    // Folds ASCII lower case before the rank lookup: 'e' (101) becomes 101 - 97 + 65 = 69, 'E', so
    // "end" and "End" give the same key.
    auto KeyByte = [&Rank](char C) {
        const auto Byte = static_cast<unsigned char>(C);
        return static_cast<char>(Rank[Byte >= 'a' && Byte <= 'z' ? Byte - 'a' + 'A' : Byte]);
    };
    if (!Token.empty() && !FKeyWords->MayStartWithKeyByte(KeyByte(Token[0])))
        return false;
    if (Token.size() <= MaxStackKeyLength)
    {
        char Buffer[MaxStackKeyLength];
        for (std::size_t I = 0; I < Token.size(); ++I)
            Buffer[I] = KeyByte(Token[I]);
        // The view carries its length because Buffer has no terminating NUL.
        return FKeyWords->HasSortKey(std::string_view(Buffer, Token.size()));
    }
    std::string Key(Token.size(), '\0');
    for (std::size_t I = 0; I < Token.size(); ++I)
        Key[I] = KeyByte(Token[I]);
    return FKeyWords->HasSortKey(Key);
}

// The caller sees its own entries upper-cased afterwards. List must not be the keyword list
// itself, since Clear would empty it before the second loop reads it.
void TGeneralHighlighter::SetKeyWords(TStrings &List)
{
    {
        TUpdateBracket Bracket(List);
        for (int I = 0; I < List.GetCount(); ++I)
        {
            std::string Entry(List.Get(I));
            for (char &C : Entry)
                if (C >= 'a' && C <= 'z')
                    C = static_cast<char>(C - 'a' + 'A');
            List.Put(I, Entry);
        }
    }
    {
        TUpdateBracket Bracket(*FKeyWords);
        FKeyWords->Clear();
        for (int I = 0; I < List.GetCount(); ++I)
            FKeyWords->Add(List.Get(I));
    }
    // A null sender is enough: IdentProc takes the same bytes for a keyword as for an identifier,
    // so no line's range changes.
    DefHighlightChange(nullptr);
}

// ---- Settings -------------------------------------------------------------------------

// Stored and announced on every call. A change of the comment forms changes which lines
// end inside a comment, so a changed value is announced with the highlighter as sender
// (clients rescan every range); an equal value only asks for a repaint (null sender).
void TGeneralHighlighter::SetComments(TCommentStyles Value)
{
    const bool Changed = FComments != Value;
    FComments = Value;
    DefHighlightChange(Changed ? this : nullptr);
}

void TGeneralHighlighter::SetDetectPreprocessor(bool Value)
{
    if (FDetectPreprocessor == Value)
        return;
    FDetectPreprocessor = Value;
    // With detection on, '#' takes the rest of the line, even a '{' that would have opened a
    // comment. Ranges can change, hence this highlighter as sender.
    DefHighlightChange(this);
}

TStringDelim TGeneralHighlighter::GetStringDelim() const
{
    return FDelimiter == '\'' ? sdSingleQuote : sdDoubleQuote;
}

void TGeneralHighlighter::SetStringDelim(TStringDelim Value)
{
    const char Delimiter = Value == sdSingleQuote ? '\'' : '"';
    if (Delimiter == FDelimiter)
        return;
    // Must be stored before the rebuild, which reads it to place StringProc.
    FDelimiter = Delimiter;
    MakeMethodTables();
    // Moves the generation without calling listeners, so a client notices the change by comparing
    // GetGeneration.
    NoteSettingChange();
}

std::string TGeneralHighlighter::GetIdentifierChars() const
{
    std::string Chars;
    for (std::size_t B = 0; B < 256; ++B)
        if (FIdentChars.test(B))
            Chars += static_cast<char>(B);
    return Chars;
}

// Replaces the whole set. The scanner does not consult it: IdentProc goes by the fixed
// IdentifierContinuation table, so tokens stay the same.
void TGeneralHighlighter::SetIdentifierChars(std::string_view Chars)
{
    FIdentChars.reset();
    for (char C : Chars)
        FIdentChars.set(static_cast<unsigned char>(C));
}

// ---- Scanning procedures --------------------------------------------------------------

// Works on locals: the line's bytes may alias any object (they are chars), so a loop
// that advanced FRun itself would store it back on every byte.
std::size_t TGeneralHighlighter::SkipWhile(std::size_t Run, const std::array<bool, 256> &Table) const
{
    const char *const Line = FLine;
    // Ends without a length check because NUL is false in every table passed here.
    while (Table[static_cast<unsigned char>(Line[Run])])
        ++Run;
    return Run;
}

// FRun stays on the NUL, so the token is empty and further calls of Next keep GetEol true.
void TGeneralHighlighter::NullProc()
{
    FTokenID = tkNull;
}

void TGeneralHighlighter::SpaceProc()
{
    FTokenID = tkSpace;
    FRun = SkipWhile(FRun + 1, SpaceContinuation);
}

void TGeneralHighlighter::LFProc()
{
    FTokenID = tkSpace;
    ++FRun;
}

void TGeneralHighlighter::CRProc()
{
    FTokenID = tkSpace;
    ++FRun;
    // CR LF becomes one two-byte token and a lone CR a one-byte token. At the end of the text this
    // reads the NUL.
    if (Current() == 10)
        ++FRun;
}

void TGeneralHighlighter::AsciiCharProc()
{
    if (FDetectPreprocessor)
    {
        // Applies to a '#' anywhere outside a comment or another token, not just at the start of
        // the line.
        FTokenID = tkPreprocessor;
        do
            ++FRun;
        while (!IsLineEnd(Current()));
        return;
    }
    FTokenID = tkString;
    // "#13#10" gives two string tokens, "#13" and "#10"; a '#' without digits is a token by
    // itself.
    FRun = SkipWhile(FRun + 1, DigitTable);
}

// Skips the byte at FRun unseen, then takes hex digits. That byte is '$' from the table or 'x'
// from NumberProc.
void TGeneralHighlighter::IntegerProc()
{
    FTokenID = tkNumber;
    FRun = SkipWhile(FRun + 1, HexDigitTable);
}

void TGeneralHighlighter::NumberProc()
{
    FTokenID = tkNumber;
    const char *const Line = FLine;
    std::size_t Run = FRun + 1;
    for (;;)
    {
        const unsigned char B = static_cast<unsigned char>(Line[Run]);
        if (B == '.')
        {
            // Two dots are not part of a number: "1..5" yields "1" and leaves the dots to later
            // tokens, while "1.5" is one token.
            if (Line[Run + 1] == '.')
                break;
        }
        else if (B == 'x')
        {
            // FTokenPos still marks the first digit, so "0x1F" comes out as one four-byte token.
            FRun = Run;
            IntegerProc();
            return;
        }
        else if (!IsDigit(B) && B != 'E' && B != 'e')
            break;
        ++Run;
    }
    FRun = Run;
}

void TGeneralHighlighter::IdentProc()
{
    // FRun must move before GetTokenView is called, because the view ends at FRun.
    FRun = SkipWhile(FRun, IdentifierContinuation);
    FTokenID = IsKeyword(GetTokenView()) ? tkKey : tkIdentifier;
}

void TGeneralHighlighter::StringProc()
{
    FTokenID = tkString;
    // Three delimiters in a row: step onto the third. The second is checked first, so
    // the third is read only when the second is not the terminator.
    if (NextByte() == static_cast<unsigned char>(FDelimiter) &&
        static_cast<unsigned char>(FLine[FRun + 2]) == static_cast<unsigned char>(FDelimiter))
        FRun += 2;
    // Steps before comparing, so the opening delimiter does not close the string. For '''' the
    // step above reaches index 2, the loop stops at 3 and the token is all four bytes. A doubled
    // delimiter inside splits the text: 'it''s' gives two string tokens. FRange is untouched, so a
    // string does not carry over to the next line.
    for (;;)
    {
        if (IsLineEnd(Current()))
            break;
        ++FRun;
        if (FLine[FRun] == FDelimiter)
            break;
    }
    // Takes the closing delimiter into the token but never steps over the NUL, which the next call
    // must still find.
    if (Current() != 0)
        ++FRun;
}

void TGeneralHighlighter::PointCommaProc()
{
    if (FComments.Contains(csAsmStyle) || FComments.Contains(csBasStyle))
    {
        FTokenID = tkComment;
        FRange = rsUnKnown;
        // Runs to the NUL, so it also takes any CR or LF in the text, where a "//" comment stops
        // before them.
        FRun += 1 + std::char_traits<char>::length(FLine + FRun + 1);
        return;
    }
    ++FRun;
    FTokenID = tkSymbol;
}

void TGeneralHighlighter::SlashProc()
{
    const unsigned char Following = NextByte();
    if (Following == '/')
    {
        FTokenID = tkComment;
        FRun = SkipWhile(FRun + 2, NotLineEndTable);
        return;
    }
    if (Following == '*' && FComments.Contains(csCStyle))
    {
        FTokenID = tkComment;
        // Opened before the scan: ScanCommentBody resets it if the comment closes on this line,
        // otherwise it stays for the next one.
        FRange = rsCStyle;
        ++FRun; // onto the '*': so "/*/" is a whole comment
        ScanCommentBody('*', '/');
        return;
    }
    ++FRun;
    FTokenID = tkSymbol;
}

void TGeneralHighlighter::RoundOpenProc()
{
    ++FRun;
    if (!FComments.Contains(csAnsiStyle))
    {
        FTokenID = tkSymbol;
        return;
    }
    switch (Current())
    {
    case '*':
        FTokenID = tkComment;
        FRange = rsAnsi;
        ++FRun; // past the '*': so "(*)" stays open
        ScanCommentBody('*', ')');
        break;
    // "(." is a single two-byte symbol only while csAnsiStyle is set; otherwise the '(' stands
    // alone.
    case '.':
        ++FRun;
        FTokenID = tkSymbol;
        break;
    default:
        FTokenID = tkSymbol;
        break;
    }
}

void TGeneralHighlighter::BraceOpenProc()
{
    if (!FComments.Contains(csPasStyle))
    {
        ++FRun;
        FTokenID = tkSymbol;
        return;
    }
    FTokenID = tkComment;
    FRange = rsPasStyle;
    ++FRun;
    ScanCommentBody('}', 0);
}

void TGeneralHighlighter::UnknownProc()
{
    // One byte per token, so a UTF-8 character of several bytes becomes several tokens.
    ++FRun;
    FTokenID = tkUnknown;
}

// Line-end bytes need their own tokens here. ScanCommentBody does not advance on them, so a NUL
// would give empty comment tokens for ever and GetEol would never turn true. FRange stays open, so
// a blank line does not end the comment.
void TGeneralHighlighter::CommentContinuation(char Close1, char Close2)
{
    switch (Current())
    {
    case 0:
        NullProc();
        return;
    case 10:
        LFProc();
        return;
    case 13:
        CRProc();
        return;
    default:
        break;
    }
    FTokenID = tkComment;
    ScanCommentBody(Close1, Close2);
}

void TGeneralHighlighter::ScanCommentBody(char Close1, char Close2)
{
    while (!IsLineEnd(Current()))
    {
        if (FLine[FRun] == Close1 && (Close2 == 0 || FLine[FRun + 1] == Close2))
        {
            FRange = rsUnKnown;
            FRun += Close2 == 0 ? 1 : 2;
            return;
        }
        ++FRun;
    }
}

void TGeneralHighlighter::AnsiProc()
{
    CommentContinuation('*', ')');
}

void TGeneralHighlighter::PasStyleProc()
{
    CommentContinuation('}', 0);
}

void TGeneralHighlighter::CStyleProc()
{
    CommentContinuation('*', '/');
}
