#pragma once
// The editor control's model, free of any toolkit: the document (its owned line list),
// caret, selection and selection modes, editing commands, clipboard transfer, undo and
// redo, bookmarks, view geometry, paint lock and status-change notification. The Qt
// widget (TEditControl) derives from it, paints it and feeds it input.
//
// It composes a document (TEditDocument: lines, primitive edits, undo, modified state,
// ranges, bookmarks) and one view of it (TEditView: caret, selection, scrolling, paint
// lock, status reports). ShareDocument makes it a further view of another control's
// document.
//
// Positions are TPoint (X column, Y row), both 1-based; a column is a byte position in
// the stored line (TByteColumn; a row is a TLineNumber), so the caret's X runs from 1
// to line length + 1 and its Y from 1 to the line count (1 in a document of no
// lines). Display columns (TDisplayColumn, tabs expanded to TabWidth) are used only
// for the view: LeftChar, CharsInWindow, the rectangle of a
// column selection, and the column kept by vertical caret movement.
//
// Every change of the text, made by a command or to Lines() from outside, follows the
// document's rules (TEditDocument.h); Clear (and so every file read) also puts the
// caret at (1, 1).
//
// Status changes (TStatusChange) are reported to OnStatusChange as the view gathers
// them (TEditView.h): once after each public operation, with real changes only, later
// under the paint lock, also after an operation that fails. Delivery runs where nothing
// may unwind (closing a paint lock or an undo block, also while an exception unwinds),
// so OnStatusChange must not throw (the Qt windows run their handlers under the error
// report).

#include "platform/Clipboard.h"
#include "platform/Component.h"
#include "platform/FontStyles.h"
#include "editcontrol/TEditControlTypes.h"
#include "editcontrol/TEditRepaintTarget.h"
#include "textbuffer/TLineList.h"
#include "search/TSearchOptions.h"
#include "search/TSelTextTarget.h"
#include "platform/TextPositions.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <string_view>

class TCustomHighlighter;
class TTextSearchCustom;

class TCustomEditControl : public TComponent, public TSelTextTarget
{
  public:
    TCustomEditControl();
    ~TCustomEditControl() override;

    // --- Document ---------------------------------------------------------------------
    TLineList &Lines();
    const TLineList &Lines() const;
    // Length in bytes of the 1-based row; 0 outside the document.
    TByteCount LineLength(TLineNumber Row) const;

    // --- Components referred to (not owned; dropped when destroyed) --------------------
    TCustomHighlighter *GetHighlighter() const;
    // Hooks the control to the highlighter's change notification (unhooking the
    // previous one) and rescans the ranges of every line.
    void SetHighlighter(TCustomHighlighter *Value);
    TTextSearchCustom *GetSearchEngine() const;
    void SetSearchEngine(TTextSearchCustom *Value);
    // Deferred range scans (off by default; see TEditDocument): reading a file or a
    // highlighter change leaves the ranges below a watermark row to be scanned later,
    // by painting (the rows shown), by ScanMoreRanges in idle time, or all at once
    // before the next edit. The ranges read above the watermark are a full scan's.
    void SetDeferredRangeScans(bool Value);
    bool RangeScanPending() const;
    // Rows from the top whose stored ranges are up to date.
    TLineIndex ScannedRangeRows() const;
    void ScanMoreRanges(TLineIndex Rows);
    void ScanRangesThrough(TLineNumber Row);
    // Not owned; null: cut, copy and paste do nothing and CanPaste is false.
    TClipboard *GetClipboard() const;
    void SetClipboard(TClipboard *Value);
    // Not owned; null: no repaint requests are made.
    TEditRepaintTarget *GetRepaintTarget() const;
    void SetRepaintTarget(TEditRepaintTarget *Value);

    // --- Caret ----------------------------------------------------------------------
    TByteColumn GetCaretX() const;
    TLineNumber GetCaretY() const;
    TPoint GetCaretXY() const;
    // Clamp to the text, scroll the caret into view, report the change; the selection
    // is left alone.
    void SetCaretX(TByteColumn Value);
    void SetCaretY(TLineNumber Value);
    void SetCaretXY(TPoint Value);
    // Writes the caret's column and row (clamped) without scrolling, repaint request or
    // status report; a later operation reports the move.
    void PlaceCaretDirect(TPoint Value);
    // Places the caret on screen again (after the lines were replaced).
    void UpdateCaret();
    // Moves the caret to P (clamped) and scrolls it into view. With ExtendSelection the
    // selection runs from its begin anchor (the old caret when there was no selection)
    // to P; without, the selection becomes empty at P. Mouse clicks and drags use it.
    void MoveCaretAndSelection(TPoint P, bool ExtendSelection);

    // --- Selection --------------------------------------------------------------------
    // True when the two anchors differ.
    bool GetSelAvail() const;
    // The anchors in document order; equal when nothing is selected.
    TPoint GetBlockBegin() const;
    TPoint GetBlockEnd() const;
    // Moves both anchors to Value (clamped): the selection becomes empty there.
    void SetBlockBegin(TPoint Value);
    // Moves only the end anchor: the selection then runs from the begin anchor to Value.
    void SetBlockEnd(TPoint Value);
    // Both anchors at once; the caret is left alone.
    void SetSelection(TPoint BeginAnchor, TPoint EndAnchor);
    TSelectionMode GetSelectionMode() const;
    void SetSelectionMode(TSelectionMode Value);
    // The selected text in the current mode, lines joined by CR LF: smNormal the stream
    // between the ends; smLine the whole lines of both ends, each followed by CR LF;
    // smColumn each line's part inside the rectangle. Empty when nothing is selected.
    std::string GetSelText() const;
    // Replaces the selection (or inserts at the caret) with Text as one undo step, as
    // typed by the user: CR, LF and CR LF in Text break lines; in smColumn mode the
    // lines of Text go to consecutive rows at the rectangle's left display column.
    void SetSelText(std::string_view Text);
    // The search engine's replacement: replaces the selected text (taken as a stream,
    // whatever the mode) with Text as one undo step (inside an open undo block, part of
    // that block's step); every other byte is kept as it is, line breaks in Text break
    // lines. Afterwards the selection is empty and the caret stands just after the
    // inserted text.
    void SetSelTextExternal(std::string_view Text) override;
    // From (1, 1) to the end of the last line; the caret goes to that end.
    void SelectAll();
    // Which part of a row the selection covers, for painting: columns FirstCol (inclusive)
    // to LastCol (exclusive), byte columns; LastCol = line length + 2 when the line break
    // is selected too. False when the row holds nothing selected.
    bool GetSelectionInRow(TLineNumber Row, TByteColumn &FirstCol, TByteColumn &LastCol) const;

    // --- Words --------------------------------------------------------------------------
    // Word bytes for movement and deletion: in the highlighter's GetIdentChars and not in
    // its word-break set (without a highlighter: bytes 33..255 minus the default breaks).
    bool IsWordChar(unsigned char Byte) const;
    // Bytes of the word at P for selection: GetIdentChars alone.
    bool IsIdentChar(unsigned char Byte) const;
    // The word (ident bytes) that P stands in or just after; empty when there is none.
    std::string GetWordAtRowCol(TPoint P) const;
    // Selects that word (a double-click), the caret at its end; nothing when none.
    void SetWordBlock(TPoint P);
    // Start of the next word after P (crossing line ends); end of document when none.
    TPoint NextWordPos(TPoint P) const;
    // Start of the word before P (crossing line starts); (1, 1) when none.
    TPoint PrevWordPos(TPoint P) const;
    TPoint WordStart(TPoint P) const;
    TPoint WordEnd(TPoint P) const;

    // --- Commands ----------------------------------------------------------------------
    // Runs one command as a user would; AChar is the typed byte for ecChar. Editing
    // commands do nothing when the control is read-only.
    void ExecuteCommand(TEditCommand Command, char AChar = 0);
    // Moves the selection to the clipboard; nothing without a selection, when read-only
    // or without a clipboard.
    void CutToClipboard();
    // Copies the selection; nothing without a selection or clipboard.
    void CopyToClipboard();
    // True when the clipboard holds text and the control is not read-only.
    bool CanPaste() const;
    // Replaces the selection with, or inserts at the caret, the clipboard's text.
    void PasteFromClipboard();

    // --- Undo --------------------------------------------------------------------------
    // Undo and redo restore the text, the caret and the selection to what they were
    // before (after) the step. A run of typed characters is one step; every other
    // command is one step; everything between the outermost BeginUndoBlock and its
    // EndUndoBlock is one step. Both do nothing when read-only.
    void Undo();
    void Redo();
    // Not read-only and the history is not empty.
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndo(); // empties both histories
    // TEditUndoBlock keeps one open for a scope.
    void BeginUndoBlock();
    void EndUndoBlock() noexcept;
    // Replaces the whole text of line Index (0-based) with NewText as one primitive
    // change, recorded as one undo entry (inside an open undo block, part of that
    // block's step; otherwise a step of its own). The caret and the selection stay
    // (clamped to the new length), bookmarks stay. Linear in the two lines' lengths.
    // Index outside the lines raises ELineList.
    void ReplaceLineText(TLineIndex Index, std::string_view NewText);

    // --- States ------------------------------------------------------------------------
    // False at creation; true after a change; false again when undo or redo returns the
    // text to the state it had when set false.
    bool GetModified() const;
    void SetModified(bool Value);
    bool GetReadOnly() const;
    void SetReadOnly(bool Value);
    bool GetInsertMode() const; // true at creation
    void SetInsertMode(bool Value);

    // --- Bookmarks 0..9 ----------------------------------------------------------------
    // A bookmark moves with its line when lines are inserted or deleted above it and is
    // removed when its line is deleted.
    bool IsBookmark(int BookMark) const;
    // Nothing when BookMark is outside 0..9, Y below 1 or past max(1, line count).
    // A bookmark set before under that number is removed first.
    void SetBookMark(int BookMark, TByteColumn X, TLineNumber Y);
    void ClearBookMark(int BookMark);
    // Caret to the bookmark, selection emptied; nothing when not set or past the last line.
    void GotoBookMark(int BookMark);
    // False (X, Y untouched) when not set.
    bool GetBookMark(int BookMark, TByteColumn &X, TLineNumber &Y) const;
    // The bookmark on the row with the lowest number, or -1; for the gutter.
    int BookmarkOnRow(TLineNumber Row) const;

    // --- View geometry (set by the widget) ----------------------------------------------
    TLineNumber GetTopLine() const;         // first visible row
    void SetTopLine(TLineNumber Value);     // clamped to 1..max(1, line count)
    TDisplayColumn GetLeftChar() const;     // first visible display column
    void SetLeftChar(TDisplayColumn Value); // at least 1
    int GetLinesInWindow() const;           // whole rows the window shows (at least 1)
    void SetLinesInWindow(int Value);
    int GetCharsInWindow() const; // whole display columns the window shows (at least 1)
    void SetCharsInWindow(int Value);
    // Scrolls until the caret is visible; with ForceToMiddle a caret row outside the
    // visible rows comes to rest in the middle of the window.
    void EnsureCursorPosVisibleEx(bool ForceToMiddle);
    void EnsureCursorPosVisible();

    int GetTabWidth() const; // 8
    void SetTabWidth(int Value);
    // Byte column <-> display column on a row (1-based both, tabs to the next multiple
    // of TabWidth). A display column inside a tab maps to the tab's byte column; one past
    // the line's end to line length + 1 (clamped).
    TDisplayColumn BufferToDisplayColumn(TLineNumber Row, TByteColumn ByteColumn) const;
    TByteColumn DisplayToBufferColumn(TLineNumber Row, TDisplayColumn DisplayColumn) const;

    // "Courier New", height -13, colour clWindowText.
    const TFont &GetFont() const;
    void SetFont(const TFont &Value);

    // --- Paint lock ------------------------------------------------------------------
    // Nest. While held: no repaint requests and no status reports; both are handed over
    // when the outermost lock is released. TEditPaintLock holds one for a scope.
    void IncPaintLock();
    void DecPaintLock() noexcept;
    int GetPaintLock() const;

    // --- Search ------------------------------------------------------------------------
    // One search, replacement or replace-all over the document; returns the number of
    // matches taken. Raises EEditControlError "No search engine has been assigned"
    // without an engine.
    int SearchReplace(const std::string &ASearch, const std::string &AReplace, TSearchOptions AOptions);
    // Calls OnPaintTransient when assigned.
    void DoOnPaintTransient(TTransientType TransientType);
    // Calls OnReplaceText, when assigned, with Action preset to raCancel and returns
    // the answer (raCancel when no handler is assigned: the caller checks OnReplaceText).
    TReplaceAction DoOnReplaceText(const std::string &ASearch, const std::string &AReplace, TLineNumber Line,
                                   TByteColumn Column);

    // --- Events --------------------------------------------------------------------------
    TStatusChangeEvent OnStatusChange;
    TReplaceTextEvent OnReplaceText;
    TPaintTransientEvent OnPaintTransient;

  protected:
    void Notification(TComponent *Component, TOperation Operation) override;

  public:
    // Makes this control a further view of Other's document (the editor window uses one
    // view): both show and edit the same text, undo history, modified state and
    // bookmarks; each keeps its own caret, selection, view and status reports. The
    // highlighter is the document's; this control's own document is dropped.
    void ShareDocument(TCustomEditControl &Other);

  private:
    void UnhookHighlighter();
    struct TImpl;
    friend class TEditOperation;
    friend class TEditUndoStep;
    std::unique_ptr<TImpl> FImpl;
};
