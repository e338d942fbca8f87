#pragma once
// The editor control's private state, shared by the source files that implement
// TCustomEditControl. Not part of the public interface.

#include "TCustomEditControl.h"
#include "TEditBookmarks.h"
#include "TEditUndoList.h"
#include "TLineColumnIndex.h"
#include "TLineList.h"

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// What the status report compares: the state last reported against the state now.
struct TEditReportedState
{
    TPoint Caret{1, 1};
    int LeftChar = 1;
    int TopLine = 1;
    bool InsertMode = true;
    bool Modified = false;
    bool ReadOnly = false;
    bool SelAvail = false;
    TPoint SelBegin;
    TPoint SelEnd;
    TSelectionMode SelMode = TSelectionMode::smNormal;
};

struct TCustomEditControl::TImpl
{
    explicit TImpl(TCustomEditControl &AOwner);

    TCustomEditControl &Owner;
    TLineList Lines;
    TCustomHighlighter *Highlighter = nullptr;
    TTextSearchCustom *SearchEngine = nullptr;
    TClipboard *Clipboard = nullptr;
    TEditRepaintTarget *RepaintTarget = nullptr;

    // Caret and selection. Invariant after every operation: all three points lie in the
    // text (Clamp leaves them unchanged).
    TPoint Caret{1, 1};
    TPoint BlockBeginAnchor{1, 1};
    TPoint BlockEndAnchor{1, 1};
    TSelectionMode SelectionMode = TSelectionMode::smNormal;
    TDisplayColumn KeptDisplayX = 0; // kept by vertical caret moves; 0: none

    bool ReadOnly = false;
    bool InsertMode = true;
    bool Modified = false;
    long SavedStateId = 0; // the undo list's state id when the text was last marked unmodified; -1: none
    TEditUndoList UndoList;
    int UndoBlockDepth = 0;
    bool GroupOpen = false; // the top undo step still takes changes
    TEditSelectionState BlockBefore;
    bool StepTyping = false;
    bool RecaptureBlockBefore = false; // an undo or redo ran inside the open block
    bool TypingRunOpen = false;        // the last operation typed a character
    bool ContinueTyping = false;       // ... and the running operation directly follows it

    TEditBookmarks Bookmarks;

    TLineNumber TopLine = 1;
    TDisplayColumn LeftChar = 1;
    int LinesInWindow = 25;
    int CharsInWindow = 80;
    int TabWidth = 8;
    mutable TLineColumnIndex Columns; // column maps of long lines
    TFont Font;

    // Highlighter ranges: bumped at every full rescan, so ranges saved in the undo
    // history before it are known to be stale.
    long RangeGeneration = 0;

    // Operations, reporting and repainting.
    int OperationDepth = 0;
    int PaintLock = 0;
    bool Delivering = false;
    TEditReportedState Reported;
    TStatusChanges ExtraChanges;
    TLineNumber InvalidFirst = 0; // 0: no rows pending
    TLineNumber InvalidLast = 0;
    bool InvalidAllPending = false;
    bool ScrollPending = false;
    bool CaretPending = false;

    // Line list notifications: InternalEdit while the model itself changes the lines.
    bool InternalEdit = false;
    bool ExternalBracketOpen = false;
    TLineIndex KnownLineCount = 0;

    // --- Geometry ---
    TLineIndex LineCount() const { return Lines.GetCount(); }
    TLineNumber RowCount() const { return LineCount() > 0 ? LineCount() : 1; }
    std::string_view RowText(TLineNumber Row) const { return Lines.Get(Row - 1); }
    TByteCount RowLength(TLineNumber Row) const { return static_cast<TByteCount>(RowText(Row).size()); }
    TPoint Clamp(TPoint P) const;
    TPoint DocumentEnd() const { return TPoint{RowLength(RowCount()) + 1, RowCount()}; }
    static bool Before(TPoint A, TPoint B) { return A.Y < B.Y || (A.Y == B.Y && A.X < B.X); }
    TDisplayColumn ToDisplay(TLineNumber Row, TByteColumn ByteColumn) const;
    TByteColumn ToByte(TLineNumber Row, TDisplayColumn DisplayColumn) const;

    // --- Operations and reports ---
    void BeginOperation();
    void EndOperation() noexcept;
    void Flush() noexcept;
    TEditReportedState CurrentState() const;
    void InvalidateRows(int First, int Last);
    void InvalidateAll();
    void ScrollChanged() { ScrollPending = true; }
    void CaretChanged() { CaretPending = true; }

    // --- Caret, selection and view ---
    TPoint SelBegin() const { return Before(BlockEndAnchor, BlockBeginAnchor) ? BlockEndAnchor : BlockBeginAnchor; }
    TPoint SelEnd() const { return Before(BlockEndAnchor, BlockBeginAnchor) ? BlockBeginAnchor : BlockEndAnchor; }
    bool SelAvail() const { return BlockBeginAnchor != BlockEndAnchor; }
    void SetCaret(TPoint P); // clamped, keeps no column, no scrolling
    void SetSelection(TPoint BeginAnchor, TPoint EndAnchor);
    void ClampPositions(); // after the text changed
    void MoveCaret(TPoint P, bool Extend, bool KeepColumn = false);
    void SetTopLine(int Value);
    void SetLeftChar(int Value);
    void EnsureVisible(bool ForceToMiddle);
    TEditSelectionState SelectionState() const noexcept;
    void RestoreSelectionState(const TEditSelectionState &State);
    // Rows and byte columns of the column selection's rectangle on Row.
    void ColumnSpan(int Row, int &FirstCol, int &LastCol) const;

    // --- Primitive edits (not recorded) ---
    // Inserts Pieces (see TEditChange) at At and returns the point after them. Ranges, when
    // given, are the rows' saved highlighter ranges (one per resulting row).
    TPoint RawInsert(TPoint At, const TEditText &Pieces, const TEditRangeRuns *Ranges, bool *AddedFirstRow);
    // Deletes from B to E (B before or at E); saves the removed pieces and the rows'
    // ranges when asked.
    void RawDelete(TPoint B, TPoint E, TEditText *Pieces, TEditRangeRuns *Ranges);
    void RawReplaceLine(int Row, std::string_view Text);
    void Rescan(int FromIndex);
    void RescanAll();

    // Raises ETextLimit when putting Pieces in place of the text from B to E (in
    // document order, inside the text) would make a row or the row count pass
    // TextLimits; called before an edit changes anything.
    void CheckEditLimits(TPoint B, TPoint E, const TEditText &Pieces) const;
    void CheckEditLimits(TPoint B, TPoint E, std::string_view Text) const;
    void CheckEditLimits(TPoint B, TPoint E, std::size_t Count, std::size_t First, std::size_t Last,
                         std::size_t LongestBetween) const;

    // --- Recorded edits (each part of the current undo step) ---
    TPoint InsertText(TPoint At, std::string_view Text, bool Typing = false);
    TPoint InsertPieces(TPoint At, TEditText Pieces, bool Typing = false);
    void DeleteText(TPoint B, TPoint E);
    void ReplaceLine(int Row, std::string_view Text);
    TEditChange &RecordChange();

    // --- Undo steps ---
    // Typing: the step may extend the last step when that was typing too and nothing
    // happened in between.
    void BeginStep(bool Typing);
    void EndStep() noexcept;
    void ApplyBackward(TEditUndoGroup &Group);
    void ApplyForward(TEditUndoGroup &Group);
    void UpdateModified() noexcept;
    void ResetHistory();

    // --- Commands ---
    void DeleteSelection();
    void InsertAtSelection(std::string_view Text, bool ColumnBlock);
    void TypeChar(char Char);
    void LineBreak();
    void DeleteLastChar();
    void DeleteChar();
    void DeleteWord(bool Left);

    // --- Words ---
    std::bitset<256> WordChars() const;
    std::bitset<256> IdentChars() const;

    // --- Line list notifications ---
    void InstallLineListHandlers();
    void LinesAdded(int Index);
    void LinesDeleted(int Index);
    void LinePutted(int Index);
    void LinesCleared();
    void ExternalChange();

    // --- Highlighter notification ---
    void HighlighterChanged(TObject *Sender);
};

// Opens an operation for its lifetime: status changes and repaint requests gathered
// inside it are handed over when the outermost one ends, also when it fails: the
// window then shows what the failed operation did change.
class TEditOperation
{
  public:
    explicit TEditOperation(TCustomEditControl::TImpl &Impl);
    ~TEditOperation();
    TEditOperation(const TEditOperation &) = delete;
    TEditOperation &operator=(const TEditOperation &) = delete;

  private:
    TCustomEditControl::TImpl &FImpl;
};

// One undo step for its lifetime (nesting into an open undo block).
class TEditUndoStep
{
  public:
    explicit TEditUndoStep(TCustomEditControl::TImpl &Impl, bool Typing = false) : FImpl(Impl)
    {
        FImpl.BeginStep(Typing);
    }
    ~TEditUndoStep() { FImpl.EndStep(); }
    TEditUndoStep(const TEditUndoStep &) = delete;
    TEditUndoStep &operator=(const TEditUndoStep &) = delete;

  private:
    TCustomEditControl::TImpl &FImpl;
};

// Splits text at CR LF, lone CR and lone LF into the pieces of TEditChange.
TEditText SplitIntoPieces(std::string_view Text);
