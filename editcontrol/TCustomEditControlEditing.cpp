// Commands of the editor control's model: typing and deleting, the clipboard, the
// selection's replacement, caret movement and words. Each command is one operation
// (one status report) and, when it changes the text, one undo step.

#include "TCustomEditControl.h"

#include "TCustomHighlighter.h"
#include "TEditControlImpl.h"

#include <algorithm>

namespace
{

std::bitset<256> DefaultIdentChars()
{
    std::bitset<256> Chars;
    for (int Byte = 33; Byte <= 255; ++Byte)
        Chars.set(Byte);
    return Chars;
}

// The highlighter framework's default word-break set.
std::bitset<256> DefaultWordBreakChars()
{
    std::bitset<256> Chars;
    for (int Byte : {0x21, 0x22, 0x3A, 0x3B, 0x3D, 0x3F})
        Chars.set(Byte);
    for (int Byte = 0x27; Byte <= 0x2F; ++Byte)
        Chars.set(Byte);
    for (int Byte = 0x5B; Byte <= 0x5E; ++Byte)
        Chars.set(Byte);
    for (int Byte = 0x7B; Byte <= 0x7D; ++Byte)
        Chars.set(Byte);
    return Chars;
}

unsigned char ByteAt(std::string_view Text, int Index)
{
    return static_cast<unsigned char>(Text[Index]);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Words

std::bitset<256> TCustomEditControl::TImpl::IdentChars() const
{
    return Highlighter ? Highlighter->GetIdentChars() : DefaultIdentChars();
}

std::bitset<256> TCustomEditControl::TImpl::WordChars() const
{
    if (Highlighter)
        return Highlighter->GetIdentChars() & ~Highlighter->GetWordBreakChars();
    return DefaultIdentChars() & ~DefaultWordBreakChars();
}

bool TCustomEditControl::IsWordChar(unsigned char Byte) const
{
    return FImpl->WordChars().test(Byte);
}

bool TCustomEditControl::IsIdentChar(unsigned char Byte) const
{
    return FImpl->IdentChars().test(Byte);
}

std::string TCustomEditControl::GetWordAtRowCol(TPoint P) const
{
    const TImpl &I = *FImpl;
    if (P.Y < 1 || P.Y > I.LineCount())
        return std::string();
    P = I.Clamp(P);
    const std::bitset<256> Ident = I.IdentChars();
    const std::string_view Line = I.RowText(P.Y);
    const int Length = static_cast<int>(Line.size());
    const int Index = P.X - 1;
    if (!(Index < Length && Ident.test(ByteAt(Line, Index))) && !(Index > 0 && Ident.test(ByteAt(Line, Index - 1))))
        return std::string();
    int Start = Index;
    while (Start > 0 && Ident.test(ByteAt(Line, Start - 1)))
        --Start;
    int End = Index;
    while (End < Length && Ident.test(ByteAt(Line, End)))
        ++End;
    return std::string(Line.substr(Start, End - Start));
}

void TCustomEditControl::SetWordBlock(TPoint P)
{
    TImpl &I = *FImpl;
    if (P.Y < 1 || P.Y > I.LineCount())
        return;
    P = I.Clamp(P);
    const std::bitset<256> Ident = I.IdentChars();
    const std::string_view Line = I.RowText(P.Y);
    const int Length = static_cast<int>(Line.size());
    int Start = P.X - 1;
    if (!(Start < Length && Ident.test(ByteAt(Line, Start))) && !(Start > 0 && Ident.test(ByteAt(Line, Start - 1))))
        return;
    int End = Start;
    while (Start > 0 && Ident.test(ByteAt(Line, Start - 1)))
        --Start;
    while (End < Length && Ident.test(ByteAt(Line, End)))
        ++End;
    TEditOperation Operation(I);
    I.SetSelection(TPoint{Start + 1, P.Y}, TPoint{End + 1, P.Y});
    I.SetCaret(TPoint{End + 1, P.Y});
    I.EnsureVisible(false);
}

TPoint TCustomEditControl::NextWordPos(TPoint P) const
{
    const TImpl &I = *FImpl;
    P = I.Clamp(P);
    const std::bitset<256> Word = I.WordChars();
    const std::string_view Line = I.RowText(P.Y);
    const int Length = static_cast<int>(Line.size());
    int Index = P.X - 1;
    if (Index >= Length)
        return P.Y < I.LineCount() ? TPoint{1, P.Y + 1} : P;
    while (Index < Length && Word.test(ByteAt(Line, Index)))
        ++Index;
    while (Index < Length && !Word.test(ByteAt(Line, Index)))
        ++Index;
    return TPoint{Index + 1, P.Y};
}

TPoint TCustomEditControl::PrevWordPos(TPoint P) const
{
    const TImpl &I = *FImpl;
    P = I.Clamp(P);
    if (P.X == 1)
        return P.Y > 1 ? TPoint{I.RowLength(P.Y - 1) + 1, P.Y - 1} : P;
    const std::bitset<256> Word = I.WordChars();
    const std::string_view Line = I.RowText(P.Y);
    int Index = P.X - 1;
    while (Index > 0 && !Word.test(ByteAt(Line, Index - 1)))
        --Index;
    while (Index > 0 && Word.test(ByteAt(Line, Index - 1)))
        --Index;
    return TPoint{Index + 1, P.Y};
}

TPoint TCustomEditControl::WordStart(TPoint P) const
{
    const TImpl &I = *FImpl;
    P = I.Clamp(P);
    const std::bitset<256> Word = I.WordChars();
    const std::string_view Line = I.RowText(P.Y);
    int Index = P.X - 1;
    while (Index > 0 && Word.test(ByteAt(Line, Index - 1)))
        --Index;
    return TPoint{Index + 1, P.Y};
}

TPoint TCustomEditControl::WordEnd(TPoint P) const
{
    const TImpl &I = *FImpl;
    P = I.Clamp(P);
    const std::bitset<256> Word = I.WordChars();
    const std::string_view Line = I.RowText(P.Y);
    const int Length = static_cast<int>(Line.size());
    int Index = P.X - 1;
    while (Index < Length && Word.test(ByteAt(Line, Index)))
        ++Index;
    return TPoint{Index + 1, P.Y};
}

// ---------------------------------------------------------------------------------------
// Editing in TImpl

void TCustomEditControl::TImpl::DeleteSelection()
{
    if (!SelAvail())
        return;
    TEditUndoStep Step(*this);
    const TPoint B = SelBegin();
    const TPoint E = SelEnd();
    TPoint NewCaret = B;
    switch (SelectionMode)
    {
    case TSelectionMode::smNormal:
        DeleteText(B, E);
        break;
    case TSelectionMode::smLine:
        if (E.Y < LineCount())
            DeleteText(TPoint{1, B.Y}, TPoint{1, E.Y + 1});
        else if (B.Y > 1)
            DeleteText(TPoint{RowLength(B.Y - 1) + 1, B.Y - 1}, TPoint{RowLength(E.Y) + 1, E.Y});
        else
            DeleteText(TPoint{1, 1}, TPoint{RowLength(E.Y) + 1, E.Y});
        NewCaret = TPoint{1, B.Y};
        break;
    case TSelectionMode::smColumn: {
        // The rectangle in display columns, fixed before any row changes.
        const int A = ToDisplay(BlockBeginAnchor.Y, BlockBeginAnchor.X);
        const int Z = ToDisplay(BlockEndAnchor.Y, BlockEndAnchor.X);
        const int Left = std::min(A, Z);
        const int Right = std::max(A, Z);
        for (int Row = B.Y; Row <= E.Y; ++Row)
            DeleteText(TPoint{ToByte(Row, Left), Row}, TPoint{ToByte(Row, Right), Row});
        NewCaret = TPoint{ToByte(B.Y, Left), B.Y};
        break;
    }
    }
    NewCaret = Clamp(NewCaret);
    SetSelection(NewCaret, NewCaret);
    SetCaret(NewCaret);
}

void TCustomEditControl::TImpl::InsertAtSelection(std::string_view Text, bool ColumnBlock)
{
    if (!ColumnBlock && SelectionMode == TSelectionMode::smNormal && SelAvail())
        CheckEditLimits(SelBegin(), SelEnd(), Text); // before the selection goes
    TEditUndoStep Step(*this);
    DeleteSelection();
    TPoint End = Caret;
    if (ColumnBlock)
    {
        // Each line of the text goes to the next row at the same display column; rows
        // are added at the end of the document when needed.
        const TEditText Pieces = SplitIntoPieces(Text);
        const int Column = ToDisplay(Caret.Y, Caret.X);
        const int Top = Caret.Y;
        for (int Index = 0; Index < Pieces.Count(); ++Index)
        {
            const int Row = Top + Index;
            if (Row > RowCount())
                InsertPieces(DocumentEnd(), TEditText{std::string_view(), std::string_view()});
            End = InsertPieces(TPoint{ToByte(Row, Column), Row}, TEditText{Pieces.Piece(Index)});
        }
    }
    else
        End = InsertText(Caret, Text);
    SetSelection(End, End);
    SetCaret(End);
    EnsureVisible(false);
}

void TCustomEditControl::TImpl::TypeChar(char Char)
{
    if (SelectionMode == TSelectionMode::smNormal && SelAvail())
        CheckEditLimits(SelBegin(), SelEnd(), std::string_view(&Char, 1)); // before the selection goes
    TEditUndoStep Step(*this, true);
    if (SelAvail())
        DeleteSelection();
    else if (!InsertMode && Caret.X <= RowLength(Caret.Y))
        DeleteText(Caret, TPoint{Caret.X + 1, Caret.Y});
    const TPoint End = InsertPieces(Caret, TEditText{std::string_view(&Char, 1)}, true);
    SetSelection(End, End);
    SetCaret(End);
    EnsureVisible(false);
    TypingRunOpen = true;
}

void TCustomEditControl::TImpl::LineBreak()
{
    TEditUndoStep Step(*this);
    DeleteSelection();
    const std::string_view Line = RowText(Caret.Y);
    std::size_t Indent = 0;
    while (Indent < Line.size() && Indent < static_cast<std::size_t>(Caret.X - 1) &&
           (Line[Indent] == ' ' || Line[Indent] == '\t'))
        ++Indent;
    const TPoint End = InsertPieces(Caret, TEditText{std::string_view(), Line.substr(0, Indent)});
    SetSelection(End, End);
    SetCaret(End);
    EnsureVisible(false);
}

void TCustomEditControl::TImpl::DeleteLastChar()
{
    TEditUndoStep Step(*this);
    if (SelAvail())
        DeleteSelection();
    else if (Caret.X > 1)
    {
        const TPoint From{Caret.X - 1, Caret.Y};
        DeleteText(From, Caret);
        SetCaret(From);
    }
    else if (Caret.Y > 1)
    {
        const TPoint From{RowLength(Caret.Y - 1) + 1, Caret.Y - 1};
        DeleteText(From, Caret);
        SetCaret(From);
    }
    SetSelection(Caret, Caret);
    EnsureVisible(false);
}

void TCustomEditControl::TImpl::DeleteChar()
{
    TEditUndoStep Step(*this);
    if (SelAvail())
        DeleteSelection();
    else if (Caret.X <= RowLength(Caret.Y))
        DeleteText(Caret, TPoint{Caret.X + 1, Caret.Y});
    else if (Caret.Y < LineCount())
        DeleteText(Caret, TPoint{1, Caret.Y + 1});
    SetSelection(Caret, Caret);
    EnsureVisible(false);
}

void TCustomEditControl::TImpl::DeleteWord(bool Left)
{
    TEditUndoStep Step(*this);
    if (SelAvail())
        DeleteSelection();
    else if (Left)
    {
        const TPoint From = Owner.PrevWordPos(Caret);
        DeleteText(From, Caret);
        SetCaret(From);
    }
    else
        DeleteText(Caret, Owner.NextWordPos(Caret));
    SetSelection(Caret, Caret);
    EnsureVisible(false);
}

// ---------------------------------------------------------------------------------------
// Clipboard and the selection's replacement

void TCustomEditControl::CutToClipboard()
{
    TImpl &I = *FImpl;
    if (I.ReadOnly || !I.SelAvail() || !I.Clipboard)
        return;
    TEditOperation Operation(I);
    I.Clipboard->SetText(GetSelText());
    I.DeleteSelection();
    I.EnsureVisible(false);
}

void TCustomEditControl::CopyToClipboard()
{
    if (!FImpl->SelAvail() || !FImpl->Clipboard)
        return;
    FImpl->Clipboard->SetText(GetSelText());
}

bool TCustomEditControl::CanPaste() const
{
    return FImpl->Clipboard && !FImpl->ReadOnly && FImpl->Clipboard->HasText();
}

void TCustomEditControl::PasteFromClipboard()
{
    if (!CanPaste())
        return;
    TEditOperation Operation(*FImpl);
    const std::string Text = FImpl->Clipboard->GetText();
    FImpl->InsertAtSelection(Text, FImpl->SelectionMode == TSelectionMode::smColumn);
}

void TCustomEditControl::SetSelText(std::string_view Text)
{
    if (FImpl->ReadOnly)
        return;
    TEditOperation Operation(*FImpl);
    FImpl->InsertAtSelection(Text, FImpl->SelectionMode == TSelectionMode::smColumn);
}

void TCustomEditControl::SetSelTextExternal(std::string_view Text)
{
    TImpl &I = *FImpl;
    if (I.ReadOnly)
        return;
    TEditOperation Operation(I);
    TEditUndoStep Step(I);
    TPoint At = I.Caret;
    if (I.SelAvail())
    {
        I.CheckEditLimits(I.SelBegin(), I.SelEnd(), Text); // before the selection goes
        At = I.SelBegin();
        I.DeleteText(At, I.SelEnd());
    }
    const TPoint End = I.InsertText(At, Text);
    I.SetSelection(End, End);
    I.SetCaret(End);
    I.EnsureVisible(false);
}

// ---------------------------------------------------------------------------------------
// ExecuteCommand

namespace
{

enum class TMove
{
    mvNone,
    mvLeft,
    mvRight,
    mvUp,
    mvDown,
    mvWordLeft,
    mvWordRight,
    mvLineStart,
    mvLineEnd,
    mvPageUp,
    mvPageDown,
    mvPageTop,
    mvPageBottom,
    mvEditorTop,
    mvEditorBottom,
};

// The three movement ranges (plain, ecSel..., ecColSel...) run in the same order.
TMove MoveOf(TEditCommand Command, bool &Extend, bool &Column)
{
    const int Moves = ecEditorBottom - ecLeft + 1;
    int Offset = -1;
    if (Command >= ecLeft && Command <= ecEditorBottom)
        Offset = Command - ecLeft;
    else if (Command >= ecSelLeft && Command <= ecSelEditorBottom)
    {
        Offset = Command - ecSelLeft;
        Extend = true;
    }
    else if (Command >= ecColSelLeft && Command <= ecColSelEditorBottom)
    {
        Offset = Command - ecColSelLeft;
        Extend = true;
        Column = true;
    }
    if (Offset < 0 || Offset >= Moves)
        return TMove::mvNone;
    return static_cast<TMove>(Offset + 1);
}

} // namespace

void TCustomEditControl::ExecuteCommand(TEditCommand Command, char AChar)
{
    TImpl &I = *FImpl;
    bool Extend = false;
    bool Column = false;
    const TMove Move = MoveOf(Command, Extend, Column);
    if (Move != TMove::mvNone)
    {
        TEditOperation Operation(I);
        if (Column)
            SetSelectionMode(TSelectionMode::smColumn);
        const TPoint C = I.Caret;
        const int Page = std::max(I.LinesInWindow, 1);
        auto Vertical = [&](int Row) {
            if (I.KeptDisplayX == 0)
                I.KeptDisplayX = I.ToDisplay(C.Y, C.X);
            Row = std::clamp(Row, 1, I.RowCount());
            I.MoveCaret(TPoint{I.ToByte(Row, I.KeptDisplayX), Row}, Extend, true);
        };
        switch (Move)
        {
        case TMove::mvLeft:
            I.MoveCaret(C.X > 1   ? TPoint{C.X - 1, C.Y}
                        : C.Y > 1 ? TPoint{I.RowLength(C.Y - 1) + 1, C.Y - 1}
                                  : C,
                        Extend);
            break;
        case TMove::mvRight:
            I.MoveCaret(C.X <= I.RowLength(C.Y) ? TPoint{C.X + 1, C.Y}
                        : C.Y < I.LineCount()   ? TPoint{1, C.Y + 1}
                                                : C,
                        Extend);
            break;
        case TMove::mvUp:
            Vertical(C.Y - 1);
            break;
        case TMove::mvDown:
            Vertical(C.Y + 1);
            break;
        case TMove::mvWordLeft:
            I.MoveCaret(PrevWordPos(C), Extend);
            break;
        case TMove::mvWordRight:
            I.MoveCaret(NextWordPos(C), Extend);
            break;
        case TMove::mvLineStart:
            I.MoveCaret(TPoint{1, C.Y}, Extend);
            break;
        case TMove::mvLineEnd:
            I.MoveCaret(TPoint{I.RowLength(C.Y) + 1, C.Y}, Extend);
            break;
        case TMove::mvPageUp:
            I.SetTopLine(I.TopLine - Page);
            Vertical(C.Y - Page);
            break;
        case TMove::mvPageDown:
            I.SetTopLine(std::min(I.TopLine + Page, std::max(I.RowCount() - Page + 1, 1)));
            Vertical(C.Y + Page);
            break;
        case TMove::mvPageTop:
            Vertical(I.TopLine);
            break;
        case TMove::mvPageBottom:
            Vertical(std::min(I.TopLine + Page - 1, I.RowCount()));
            break;
        case TMove::mvEditorTop:
            I.MoveCaret(TPoint{1, 1}, Extend);
            break;
        case TMove::mvEditorBottom:
            I.MoveCaret(I.DocumentEnd(), Extend);
            break;
        case TMove::mvNone:
            break;
        }
        return;
    }

    if (Command >= ecGotoMarker0 && Command <= ecGotoMarker9)
    {
        GotoBookMark(Command - ecGotoMarker0);
        return;
    }
    if (Command >= ecSetMarker0 && Command <= ecSetMarker9)
    {
        const int Number = Command - ecSetMarker0;
        if (IsBookmark(Number) && I.Bookmarks.Get(Number).Y == I.Caret.Y)
            ClearBookMark(Number);
        else
            SetBookMark(Number, I.Caret.X, I.Caret.Y);
        return;
    }

    switch (Command)
    {
    case ecScrollUp:
    case ecScrollDown: {
        TEditOperation Operation(I);
        I.SetTopLine(I.TopLine + (Command == ecScrollUp ? -1 : 1));
        const int Last = I.TopLine + std::max(I.LinesInWindow, 1) - 1;
        if (I.Caret.Y < I.TopLine || I.Caret.Y > Last)
        {
            const int Row = std::clamp(I.Caret.Y, I.TopLine, std::min(Last, I.RowCount()));
            I.SetCaret(TPoint{I.Caret.X, Row});
        }
        break;
    }
    case ecSelectAll:
        SelectAll();
        break;
    case ecChar:
    case ecTab:
    case ecLineBreak:
    case ecDeleteLastChar:
    case ecDeleteChar:
    case ecDeleteWord:
    case ecDeleteLastWord: {
        if (I.ReadOnly)
            return;
        TEditOperation Operation(I);
        if (Command == ecLineBreak || (Command == ecChar && (AChar == '\r' || AChar == '\n')))
            I.LineBreak();
        else if (Command == ecChar)
            I.TypeChar(AChar);
        else if (Command == ecTab)
            I.TypeChar('\t');
        else if (Command == ecDeleteLastChar)
            I.DeleteLastChar();
        else if (Command == ecDeleteChar)
            I.DeleteChar();
        else
            I.DeleteWord(Command == ecDeleteLastWord);
        break;
    }
    case ecCut:
        CutToClipboard();
        break;
    case ecCopy:
        CopyToClipboard();
        break;
    case ecPaste:
        PasteFromClipboard();
        break;
    case ecUndo:
        Undo();
        break;
    case ecRedo:
        Redo();
        break;
    case ecInsertMode:
        SetInsertMode(true);
        break;
    case ecOverwriteMode:
        SetInsertMode(false);
        break;
    case ecToggleMode:
        SetInsertMode(!I.InsertMode);
        break;
    case ecNormalSelect:
        SetSelectionMode(TSelectionMode::smNormal);
        break;
    case ecLineSelect:
        SetSelectionMode(TSelectionMode::smLine);
        break;
    case ecColumnSelect:
        SetSelectionMode(TSelectionMode::smColumn);
        break;
    default:
        break;
    }
}
