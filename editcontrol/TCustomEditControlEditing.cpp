// Commands of the editor control: words, the clipboard, the selection's replacement and
// ExecuteCommand. Each command is one operation of the view (one status report) and,
// when it changes the text, one undo step; the editing itself is TEditView's.

#include "TCustomEditControl.h"

#include "TEditControlImpl.h"

#include <algorithm>

namespace
{

unsigned char ByteAt(std::string_view Text, int Index)
{
    return static_cast<unsigned char>(Text[Index]);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Words

bool TCustomEditControl::IsWordChar(unsigned char Byte) const
{
    return FImpl->Doc().WordChars().test(Byte);
}

bool TCustomEditControl::IsIdentChar(unsigned char Byte) const
{
    return FImpl->Doc().IdentChars().test(Byte);
}

TPoint TCustomEditControl::NextWordPos(TPoint P) const
{
    return FImpl->Doc().NextWordPos(P);
}

TPoint TCustomEditControl::PrevWordPos(TPoint P) const
{
    return FImpl->Doc().PrevWordPos(P);
}

TPoint TCustomEditControl::WordStart(TPoint P) const
{
    return FImpl->Doc().WordStart(P);
}

TPoint TCustomEditControl::WordEnd(TPoint P) const
{
    return FImpl->Doc().WordEnd(P);
}

std::string TCustomEditControl::GetWordAtRowCol(TPoint P) const
{
    const TImpl &I = *FImpl;
    if (P.Y < 1 || P.Y > I.Doc().LineCount())
        return std::string();
    P = I.Doc().Clamp(P);
    const std::bitset<256> Ident = I.Doc().IdentChars();
    const std::string_view Line = I.Doc().RowText(P.Y);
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
    if (P.Y < 1 || P.Y > I.Doc().LineCount())
        return;
    P = I.Doc().Clamp(P);
    const std::bitset<256> Ident = I.Doc().IdentChars();
    const std::string_view Line = I.Doc().RowText(P.Y);
    const int Length = static_cast<int>(Line.size());
    int Start = P.X - 1;
    if (!(Start < Length && Ident.test(ByteAt(Line, Start))) && !(Start > 0 && Ident.test(ByteAt(Line, Start - 1))))
        return;
    int End = Start;
    while (Start > 0 && Ident.test(ByteAt(Line, Start - 1)))
        --Start;
    while (End < Length && Ident.test(ByteAt(Line, End)))
        ++End;
    TEditOperation Operation(I.View);
    I.View.SetSelection(TPoint{Start + 1, P.Y}, TPoint{End + 1, P.Y});
    I.View.SetCaret(TPoint{End + 1, P.Y});
    I.View.EnsureVisible(false);
}

// ---------------------------------------------------------------------------------------
// Clipboard and the selection's replacement

void TCustomEditControl::CutToClipboard()
{
    TImpl &I = *FImpl;
    if (I.View.ReadOnly() || !I.View.SelAvail() || !I.Clipboard)
        return;
    TEditOperation Operation(I.View);
    I.Clipboard->SetText(GetSelText());
    I.View.DeleteSelection();
    I.View.EnsureVisible(false);
}

void TCustomEditControl::CopyToClipboard()
{
    if (!FImpl->View.SelAvail() || !FImpl->Clipboard)
        return;
    FImpl->Clipboard->SetText(GetSelText());
}

bool TCustomEditControl::CanPaste() const
{
    return FImpl->Clipboard && !FImpl->View.ReadOnly() && FImpl->Clipboard->HasText();
}

void TCustomEditControl::PasteFromClipboard()
{
    if (!CanPaste())
        return;
    TEditOperation Operation(FImpl->View);
    const std::string Text = FImpl->Clipboard->GetText();
    FImpl->View.InsertAtSelection(Text, FImpl->View.SelectionMode() == TSelectionMode::smColumn);
}

void TCustomEditControl::SetSelText(std::string_view Text)
{
    if (FImpl->View.ReadOnly())
        return;
    TEditOperation Operation(FImpl->View);
    FImpl->View.InsertAtSelection(Text, FImpl->View.SelectionMode() == TSelectionMode::smColumn);
}

void TCustomEditControl::SetSelTextExternal(std::string_view Text)
{
    if (FImpl->View.ReadOnly())
        return;
    TEditOperation Operation(FImpl->View);
    FImpl->View.ReplaceSelectionStream(Text);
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
        TEditOperation Operation(I.View);
        if (Column)
            SetSelectionMode(TSelectionMode::smColumn);
        const TPoint C = I.View.Caret();
        const int Page = std::max(I.View.LinesInWindow(), 1);
        auto Vertical = [&](int Row) { I.View.MoveCaretToRow(Row, Extend); };
        switch (Move)
        {
        case TMove::mvLeft:
            I.View.MoveCaret(C.X > 1   ? TPoint{C.X - 1, C.Y}
                             : C.Y > 1 ? TPoint{I.Doc().RowLength(C.Y - 1) + 1, C.Y - 1}
                                       : C,
                             Extend);
            break;
        case TMove::mvRight:
            I.View.MoveCaret(C.X <= I.Doc().RowLength(C.Y) ? TPoint{C.X + 1, C.Y}
                             : C.Y < I.Doc().LineCount()   ? TPoint{1, C.Y + 1}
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
            I.View.MoveCaret(PrevWordPos(C), Extend);
            break;
        case TMove::mvWordRight:
            I.View.MoveCaret(NextWordPos(C), Extend);
            break;
        case TMove::mvLineStart:
            I.View.MoveCaret(TPoint{1, C.Y}, Extend);
            break;
        case TMove::mvLineEnd:
            I.View.MoveCaret(TPoint{I.Doc().RowLength(C.Y) + 1, C.Y}, Extend);
            break;
        case TMove::mvPageUp:
            I.View.SetTopLine(I.View.TopLine() - Page);
            Vertical(C.Y - Page);
            break;
        case TMove::mvPageDown:
            I.View.SetTopLine(std::min(I.View.TopLine() + Page, std::max(I.Doc().RowCount() - Page + 1, 1)));
            Vertical(C.Y + Page);
            break;
        case TMove::mvPageTop:
            Vertical(I.View.TopLine());
            break;
        case TMove::mvPageBottom:
            Vertical(std::min(I.View.TopLine() + Page - 1, I.Doc().RowCount()));
            break;
        case TMove::mvEditorTop:
            I.View.MoveCaret(TPoint{1, 1}, Extend);
            break;
        case TMove::mvEditorBottom:
            I.View.MoveCaret(I.Doc().DocumentEnd(), Extend);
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
        if (IsBookmark(Number) && I.Doc().Bookmarks().Get(Number).Y == I.View.Caret().Y)
            ClearBookMark(Number);
        else
            SetBookMark(Number, I.View.Caret().X, I.View.Caret().Y);
        return;
    }

    switch (Command)
    {
    case ecScrollUp:
    case ecScrollDown: {
        TEditOperation Operation(I.View);
        I.View.SetTopLine(I.View.TopLine() + (Command == ecScrollUp ? -1 : 1));
        const int Last = I.View.TopLine() + std::max(I.View.LinesInWindow(), 1) - 1;
        if (I.View.Caret().Y < I.View.TopLine() || I.View.Caret().Y > Last)
        {
            const int Row = std::clamp(I.View.Caret().Y, I.View.TopLine(), std::min(Last, I.Doc().RowCount()));
            I.View.SetCaret(TPoint{I.View.Caret().X, Row});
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
        if (I.View.ReadOnly())
            return;
        TEditOperation Operation(I.View);
        if (Command == ecLineBreak || (Command == ecChar && (AChar == '\r' || AChar == '\n')))
            I.View.LineBreak();
        else if (Command == ecChar)
            I.View.TypeChar(AChar);
        else if (Command == ecTab)
            I.View.TypeChar('\t');
        else if (Command == ecDeleteLastChar)
            I.View.DeleteLastChar();
        else if (Command == ecDeleteChar)
            I.View.DeleteChar();
        else
            I.View.DeleteWord(Command == ecDeleteLastWord);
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
        SetInsertMode(!I.View.InsertMode());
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
