/*
 * Holds a document's check results as a row of pieces, each with the checker's facts on the
 * editor's lines and a copy of them at protocol positions. Edit only shifts byte offsets and
 * widens one dirty range; Update then reads from the piece around that range up to an old
 * boundary, puts the new pieces in place of the old and shifts the lines of those behind. Facts,
 * IndexFacts and At read the pieces as the last Update left them. Edits must be told in the order
 * they were made, as each takes its offsets in the text left by the one before.
 */
#include "lsp/TLspDocumentCheck.h"

#include "check/TLineSplitter.h"

#include <algorithm>
#include <limits>

namespace
{

// The editor's lines of one piece (a NUL ends a line too), found from its bytes.
class TPieceLines
{
  public:
    TPieceLines(const TLspTextDocument &Text, const TFactPiece &Piece) : FText(Text), FPiece(Piece)
    {
        const std::string_view Bytes = std::string_view(Text.Bytes()).substr(Piece.Start, Piece.End - Piece.Start);
        TLineSplitter Splitter(Bytes);
        // Each Line is a view into Bytes, so the pointer difference is its offset in the piece,
        // and Piece.Start makes that an offset in the text.
        for (std::string_view Line; Splitter.Next(Line);)
            FStarts.push_back(Piece.Start + static_cast<std::size_t>(Line.data() - Bytes.data()));
    }

    // The protocol's position of the editor's 1-based line and byte column: through the
    // byte offset, as the protocol counts only LF, CR LF and a lone CR.
    TLspPosition At(int Line, int Column) const
    {
        const std::size_t Size = FText.Bytes().size();
        // A line outside the piece maps to the end of the text.
        std::size_t Offset = Size;
        const int Local = Line - FPiece.FirstLine;
        if (Local >= 0 && static_cast<std::size_t>(Local) < FStarts.size())
            Offset = std::min(Size, FStarts[static_cast<std::size_t>(Local)] +
                                        static_cast<std::size_t>(std::max(Column, 1) - 1));
        const int Protocol = FText.Position(Offset).Line;
        return TLspPosition{Protocol, static_cast<int>(Offset - FText.LineStart(Protocol))};
    }

  private:
    const TLspTextDocument &FText;
    const TFactPiece &FPiece;
    std::vector<std::size_t> FStarts; // of the piece's editor lines, in the text
};

// Codes whose message text holds a line number. Move corrects only the Line fields, so a piece
// with one of these has to be read again when its editor lines shift.
bool NamesALine(TDiagnosticCode Code)
{
    return Code == TDiagnosticCode::dcMissingEnd || Code == TDiagnosticCode::dcDuplicateModuleTag;
}

const auto NeverStop = [](std::size_t, int) { return false; };

} // namespace

void TLspDocumentCheck::Edit(std::size_t At, std::size_t Removed, std::size_t Inserted)
{
    // Without pieces the next Update reads the whole text, so there is nothing to track.
    if (FPieces.empty())
        return;
    const std::size_t End = At + Removed;
    // Replacing 5 bytes at 10 by 2 takes offset 20 to 17, leaves 8 alone and puts 12, which was
    // removed, at 12, the end of the insertion. A pure insertion at a piece's start moves that
    // start behind the new bytes; the end of the piece before moves alike, so the two still touch.
    const auto Moved = [&](std::size_t Offset) {
        if (Offset >= End)
            return Offset - Removed + Inserted;
        return Offset > At ? At + Inserted : Offset;
    };
    // The earlier dirty end is itself an offset that this edit may move: an end of 30 becomes 37
    // when bytes 5 to 8 are replaced by 10 new ones. Both ends are worked out from the old FDirty,
    // so the flag is set after them.
    FDirtyTo = FDirty ? (FDirtyTo >= End ? FDirtyTo - Removed + Inserted : At + Inserted) : At + Inserted;
    FDirtyFrom = FDirty ? std::min(FDirtyFrom, At) : At;
    FDirty = true;
    // The first piece starts the text whatever comes before its bytes.
    FPieces.front().Found.End = Moved(FPieces.front().Found.End);
    for (std::size_t Index = 1; Index < FPieces.size(); ++Index)
    {
        // Pieces that lay wholly in the removed bytes shrink to nothing here; Update replaces
        // them.
        TFactPiece &Piece = FPieces[Index].Found;
        Piece.Start = Moved(Piece.Start);
        Piece.End = Moved(Piece.End);
    }
}

// Fills the protocol side of a piece from Found, clearing it first so that a piece can be
// converted again. Text must be the text the piece was read from. The diagnostics keep the order
// of Found's, one for one, which Facts relies on.
void TLspDocumentCheck::Convert(const TSchema &Schema, const TLspTextDocument &Text, TPiece &Piece) const
{
    const TFactPiece &Found = Piece.Found;
    const TPieceLines Lines(Text, Found);
    // Kept so that a later Update can tell how many protocol lines the piece's start has moved.
    Piece.ProtocolLine = Text.Position(Found.Start).Line;
    Piece.NamesLines = false;
    Piece.Definitions.clear();
    Piece.Diagnostics.clear();
    for (const TFactDefinition &Definition : Found.Facts.Definitions)
    {
        const TLspPosition Start = Lines.At(Definition.Line, Definition.Column);
        Piece.Definitions.push_back(TLspDefinition{Schema.Block(Definition.Block).Keyword, Definition.Type,
                                                   std::string(Found.Facts.Name(Definition)), Start.Line,
                                                   Start.Column});
    }
    for (const TDiagnostic &Diagnostic : Found.Facts.Diagnostics)
    {
        Piece.Diagnostics.push_back(LspDiagnosticOf(Lines.At(Diagnostic.Line, Diagnostic.Column), Diagnostic));
        Piece.NamesLines = Piece.NamesLines || NamesALine(Diagnostic.Code);
    }
}

// Shifts a piece whose bytes did not change. The two line counts move separately: a NUL typed into
// an earlier piece adds an editor line but no protocol line. Byte offsets are left alone because
// Edit has moved them already.
void TLspDocumentCheck::Move(TPiece &Piece, int Lines, int ProtocolLines)
{
    TFactPiece &Found = Piece.Found;
    Found.FirstLine += Lines;
    for (TDiagnostic &Diagnostic : Found.Facts.Diagnostics)
        Diagnostic.Line += Lines;
    for (TFactDefinition &Definition : Found.Facts.Definitions)
        Definition.Line += Lines;
    for (TFactReference &Reference : Found.Facts.References)
        Reference.Line += Lines;
    Piece.ProtocolLine += ProtocolLines;
    for (TLspDefinition &Definition : Piece.Definitions)
        Definition.Line += ProtocolLines;
    for (TLspDiagnostic &Diagnostic : Piece.Diagnostics)
        Diagnostic.Line += ProtocolLines;
}

void TLspDocumentCheck::Update(const TSchemaChecker &Checker, const TLspTextDocument &Text)
{
    const std::string &Bytes = Text.Bytes();
    std::vector<TFactPiece> Found;
    if (FPieces.empty())
    {
        Checker.CheckPieces(Bytes, 0, 1, false, std::numeric_limits<std::size_t>::max(), NeverStop, Found);
        FPieces.resize(Found.size());
        for (std::size_t Index = 0; Index < Found.size(); ++Index)
        {
            FPieces[Index].Found = std::move(Found[Index]);
            Convert(Checker.Schema(), Text, FPieces[Index]);
        }
        FDirty = false;
        FLastRead = Bytes.size();
        return;
    }
    // An Update with nothing to do reports zero bytes read.
    FLastRead = 0;
    if (!FDirty)
        return;
    FDirty = false;

    // Reading from the start of the piece that holds the byte before the first edited one,
    // nothing before that start can change (the game's line break before it is whole).
    const std::size_t Before = FDirtyFrom == 0 ? 0 : FDirtyFrom - 1;
    // The search skips the first piece, so First cannot fall below 0. With pieces at 0, 40 and 90
    // and an edit at 90, Before is 89 and First is 1: the piece in front of the boundary is read
    // too, as the edit may extend its last block.
    const auto After =
        std::upper_bound(FPieces.begin() + 1, FPieces.end(), Before,
                         [](std::size_t Offset, const TPiece &Piece) { return Offset < Piece.Found.Start; });
    const std::size_t First = static_cast<std::size_t>(After - FPieces.begin()) - 1;
    // An old piece that starts where a new one would, past the edited bytes (and the two
    // before its start, which decide where its first line begins), is found as it was.
    std::size_t Reuse = FPieces.size();
    int LineShift = 0;
    // Asked at a new piece boundary with its offset and line. The old starts were already moved by
    // Edit, so they compare directly with offsets in the new text. A match ends the reading and
    // notes the first old piece to keep; without one Reuse stays at the end and everything from
    // First on is replaced.
    const auto Stop = [&](std::size_t Offset, int Line) {
        const auto Old =
            std::lower_bound(FPieces.begin() + static_cast<std::ptrdiff_t>(First) + 1, FPieces.end(), Offset,
                             [](const TPiece &Piece, std::size_t At) { return Piece.Found.Start < At; });
        if (Old == FPieces.end() || Old->Found.Start != Offset)
            return false;
        Reuse = static_cast<std::size_t>(Old - FPieces.begin());
        LineShift = Line - Old->Found.FirstLine;
        return true;
    };
    Checker.CheckPieces(Bytes, FPieces[First].Found.Start, FPieces[First].Found.FirstLine, false, FDirtyTo + 2, Stop,
                        Found);
    FLastRead = Found.back().End - Found.front().Start;

    // Has to come before the erase below, while Reuse still indexes the old pieces.
    const int ProtocolShift =
        Reuse < FPieces.size() ? Text.Position(FPieces[Reuse].Found.Start).Line - FPieces[Reuse].ProtocolLine : 0;
    std::vector<TPiece> Made(Found.size());
    for (std::size_t Index = 0; Index < Found.size(); ++Index)
    {
        Made[Index].Found = std::move(Found[Index]);
        Convert(Checker.Schema(), Text, Made[Index]);
    }
    // Replaces the old pieces from First up to Reuse. With First 2, Reuse 4 and three new pieces,
    // old piece 4 ends up at index 5, which is First + Made.size().
    FPieces.erase(FPieces.begin() + static_cast<std::ptrdiff_t>(First),
                  FPieces.begin() + static_cast<std::ptrdiff_t>(Reuse));
    FPieces.insert(FPieces.begin() + static_cast<std::ptrdiff_t>(First), std::make_move_iterator(Made.begin()),
                   std::make_move_iterator(Made.end()));
    // The edit changed no line count, so the kept pieces are already right: Edit has moved their
    // bytes.
    if (LineShift == 0 && ProtocolShift == 0)
        return;
    for (std::size_t Index = First + Made.size(); Index < FPieces.size(); ++Index)
    {
        TPiece &Piece = FPieces[Index];
        if (LineShift != 0 && Piece.NamesLines)
        {
            // Its messages name lines: read it again on its new lines.
            std::vector<TFactPiece> Again;
            // The limit just past the start and a stop that accepts the first boundary offered end
            // this read after the one piece.
            Checker.CheckPieces(
                Bytes, Piece.Found.Start, Piece.Found.FirstLine + LineShift, false, Piece.Found.Start + 1,
                [](std::size_t, int) { return true; }, Again);
            FLastRead += Again.front().End - Again.front().Start;
            Piece.Found = std::move(Again.front());
            Convert(Checker.Schema(), Text, Piece);
        }
        else
            Move(Piece, LineShift, ProtocolShift);
    }
}

TLspFileFacts TLspDocumentCheck::Facts() const
{
    TLspFileFacts Result;
    TFileFacts Directives;
    // A directive counts for the whole document wherever it stands, so the codes of all pieces are
    // gathered before the first diagnostic is judged.
    for (const TPiece &Piece : FPieces)
        Directives.Disabled |= Piece.Found.Facts.Disabled;
    for (const TPiece &Piece : FPieces)
    {
        Result.Definitions.insert(Result.Definitions.end(), Piece.Definitions.begin(), Piece.Definitions.end());
        for (std::size_t Index = 0; Index < Piece.Diagnostics.size(); ++Index)
            if (!Directives.IsDisabled(Piece.Found.Facts.Diagnostics[Index].Code))
                Result.Diagnostics.push_back(Piece.Diagnostics[Index]);
    }
    return Result;
}

std::unique_ptr<TFileFacts> TLspDocumentCheck::IndexFacts() const
{
    auto Joined = std::make_unique<TFileFacts>();
    for (const TPiece &Piece : FPieces)
    {
        const TFileFacts &Facts = Piece.Found.Facts;
        // Names are found by offset into one joined string, so each piece's offsets grow by what
        // was joined before it: with 100 bytes there already, offset 8 becomes 108. Base must be
        // taken before the append.
        const auto Base = static_cast<std::uint32_t>(Joined->Names.size());
        Joined->Names.append(Facts.Names);
        Joined->Disabled |= Facts.Disabled;
        // Copied by value, so the piece keeps its own offsets.
        for (TFactDefinition Definition : Facts.Definitions)
        {
            Definition.NameOffset += Base;
            Joined->Definitions.push_back(Definition);
        }
        for (TFactReference Reference : Facts.References)
        {
            Reference.NameOffset += Base;
            Joined->References.push_back(Reference);
        }
    }
    return Joined;
}

TLspPosition TLspDocumentCheck::At(const TLspTextDocument &Text, int Line, int Column) const
{
    const auto After = std::upper_bound(FPieces.begin(), FPieces.end(), Line,
                                        [](int Wanted, const TPiece &Piece) { return Wanted < Piece.Found.FirstLine; });
    // No pieces yet, or a line before the first one.
    if (After == FPieces.begin())
        return TLspPosition{};
    return TPieceLines(Text, std::prev(After)->Found).At(Line, Column);
}
