// Commands of the editor control: words, the clipboard, the selection's replacement and
// ExecuteCommand. Each command is one operation of the view (one status report) and,
// when it changes the text, one undo step; the editing, the caret motion and the
// scrolling themselves are TEditView's.

#include "editcontrol/TCustomEditControl.h"

#include "editcontrol/TEditControlImpl.h"

namespace
{

// The cast matters because char may be signed: a byte such as 0xE9 would otherwise turn negative
// and become a huge index for bitset::test, which throws. Index is not checked here, so callers
// compare it with the line's bounds first.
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
    // The row is tested before Clamp, so a row outside the document gives an empty string instead
    // of a word from some other line.
    if (P.Y < 1 || P.Y > I.Doc().LineCount())
        return std::string();
    P = I.Doc().Clamp(P);
    const std::bitset<256> Ident = I.Doc().IdentChars();
    const std::string_view Line = I.Doc().RowText(P.Y);
    const int Length = static_cast<int>(Line.size());
    const int Index = P.X - 1;
    // A position touches a word from either side. With "foo bar" and P.X = 4, Index is 3, the
    // space, but the byte before it belongs to "foo", so Start walks back to 0, End stays at 3 and
    // "foo" is returned. Testing Index first against the bounds keeps both ends of the line from
    // being read past.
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
    // Same rule as GetWordAtRowCol: the byte at the position or the one before it must be an
    // identifier byte, otherwise the existing selection stays as it is.
    if (!(Start < Length && Ident.test(ByteAt(Line, Start))) && !(Start > 0 && Ident.test(ByteAt(Line, Start - 1))))
        return;
    int End = Start;
    while (Start > 0 && Ident.test(ByteAt(Line, Start - 1)))
        --Start;
    while (End < Length && Ident.test(ByteAt(Line, End)))
        ++End;
    // Opened only once a word is found, so the early returns start no operation on the view.
    TEditOperation Operation(I.View);
    // Start and End are zero-based byte indexes with End exclusive, while columns count from 1. In
    // "foo bar" with P.X = 6 they become 4 and 7, so the selection runs from column 5 to column 8,
    // just after the "r".
    I.View.SetSelection(TPoint{Start + 1, P.Y}, TPoint{End + 1, P.Y});
    I.View.SetCaret(TPoint{End + 1, P.Y});
    I.View.EnsureVisible(false);
}

// ---------------------------------------------------------------------------------------
// Clipboard and the selection's replacement

void TCustomEditControl::CutToClipboard()
{
    TImpl &I = *FImpl;
    // A read-only control leaves the clipboard alone too; the command does not fall back to
    // copying.
    if (I.View.ReadOnly() || !I.View.SelAvail() || !I.Clipboard)
        return;
    TEditOperation Operation(I.View);
    // The text has to be read before DeleteSelection removes it. Should storing it throw, the
    // deletion is not reached.
    I.Clipboard->SetText(GetSelText());
    I.View.DeleteSelection();
    I.View.EnsureVisible(false);
}

void TCustomEditControl::CopyToClipboard()
{
    // Read-only is not tested, since copying leaves the text unchanged.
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
    // The flag comes from the selection mode at the time of pasting, not from the mode in which
    // the text was copied.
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
    // Unlike SetSelText, this passes no column flag, whatever the current selection mode.
    FImpl->View.ReplaceSelectionStream(Text);
}

// ---------------------------------------------------------------------------------------
// ExecuteCommand

namespace
{

// The three movement ranges (plain, ecSel..., ecColSel...) run in the order of TEditMove.
bool MotionOf(TEditCommand Command, TEditMove &Motion, bool &Extend, bool &Column)
{
    // The count includes both ends of the plain range. The offset within any of the three ranges
    // is the TEditMove value, so inserting a command in one range means inserting it at the same
    // place in the others and in the enum.
    const int Moves = ecEditorBottom - ecLeft + 1;
    int Offset = -1;
    if (Command >= ecLeft && Command <= ecEditorBottom)
        Offset = Command - ecLeft;
    else if (Command >= ecSelLeft && Command <= ecSelEditorBottom)
    {
        Offset = Command - ecSelLeft;
        // Extend and Column are only ever set to true here, so the caller must pass them in as
        // false.
        Extend = true;
    }
    else if (Command >= ecColSelLeft && Command <= ecColSelEditorBottom)
    {
        Offset = Command - ecColSelLeft;
        Extend = true;
        Column = true;
    }
    // Rejects commands outside the ranges, which leave Offset at -1, and offsets beyond the plain
    // range, before the cast could produce an invalid TEditMove.
    if (Offset < 0 || Offset >= Moves)
        return false;
    Motion = static_cast<TEditMove>(Offset);
    return true;
}

// The editing commands of ExecuteCommand, as one operation; nothing when read-only.
void EditAtCaret(TEditView &View, TEditCommand Command, char AChar)
{
    if (View.ReadOnly())
        return;
    TEditOperation Operation(View);
    // A CR or LF arriving as a typed character is a line break. Each call is handled alone, so
    // sending CR and then LF breaks the line twice.
    if (Command == ecLineBreak || (Command == ecChar && (AChar == '\r' || AChar == '\n')))
        View.LineBreak();
    else if (Command == ecChar)
        View.TypeChar(AChar);
    else if (Command == ecTab)
        View.TypeChar('\t');
    else if (Command == ecDeleteLastChar)
        View.DeleteLastChar();
    else if (Command == ecDeleteChar)
        View.DeleteChar();
    else
        View.DeleteWord(Command == ecDeleteLastWord);
}

} // namespace

// The contiguous ranges (movements, then bookmarks) are resolved by arithmetic and return early;
// the switch handles the remaining single commands. AChar is used only for ecChar.
void TCustomEditControl::ExecuteCommand(TEditCommand Command, char AChar)
{
    TImpl &I = *FImpl;
    TEditMove Motion{};
    bool Extend = false;
    bool Column = false;
    if (MotionOf(Command, Motion, Extend, Column))
    {
        TEditOperation Operation(I.View);
        // The mode is switched before the move, inside the same operation, so that the selection
        // is extended in column mode. It is not switched back here, and the ecSel commands leave
        // the mode as they find it.
        if (Column)
            I.View.SetSelectionMode(TSelectionMode::smColumn);
        I.View.Move(Motion, Extend);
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
        I.View.ScrollLines(Command == ecScrollUp ? -1 : 1);
        break;
    }
    case ecSelectAll:
        SelectAll();
        break;
    // EditAtCaret treats whatever it does not recognise as a word deletion, so a command added to
    // this group also needs its own branch there.
    case ecChar:
    case ecTab:
    case ecLineBreak:
    case ecDeleteLastChar:
    case ecDeleteChar:
    case ecDeleteWord:
    case ecDeleteLastWord:
        EditAtCaret(I.View, Command, AChar);
        break;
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
    // Commands not handled above are ignored without an error.
    default:
        break;
    }
}
