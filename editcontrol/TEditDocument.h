#pragma once
// The document of the editor control: the line list, the primitive edits every change
// of the text is made of, the undo and redo histories, the modified state, the
// highlighter ranges and the bookmarks. Views (TEditView) show it and observe it; any
// number of them may share one document.
//
// Every change of the text goes through four primitive edits (insert text at a point,
// delete the text between two points, replace one whole line, restore lines on undo),
// which keep the undo history, the modified state, the bookmarks and the highlighter
// ranges up to date, and tell the observers what changed with one event. Changes made
// to Lines() from outside (reading a file, the form setting the initial text) are
// followed through the line list's notifications: they empty the undo and redo
// histories, keep the modified state, move the bookmarks with their lines and rescan
// the ranges; Clear removes every bookmark.
//
// With deferred range scans, a change from outside (reading a file) and a highlighter
// change rescan nothing: the ranges stay up to date only above a watermark row, and the
// rows below it are scanned when asked for (painting, the idle scan of the widget) or
// all at once before the next edit. A scan that starts from the stored state of the row
// above gives what a full scan gives, so the ranges asked for are always a full scan's.
//
// Edits run inside an edit bracket (BeginEdit/EndEdit) opened by the view that makes
// them; the observers see the bracket open and close around it, so each view reports
// what the edit did to it once. Undo steps take the caret and selection state of the
// view that edits; undoing gives back to the undoing view the state the step recorded.

#include "editcontrol/TEditBookmarks.h"
#include "editcontrol/TEditRangeRuns.h"
#include "editcontrol/TEditText.h"
#include "editcontrol/TEditUndoList.h"
#include "textbuffer/TLineList.h"
#include "platform/Types.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

class TCustomHighlighter;
class TEditDocumentObserver;
class TObject;

enum class TEditDocumentChangeKind : std::uint8_t
{
    dcEdit,    // the text from Begin to OldEnd was replaced by the text from Begin to NewEnd
    dcOutside, // rows changed through the line list from outside (Begin.Y to NewEnd.Y now)
    dcCleared, // the line list was cleared from outside
    dcRepaint, // nothing moved; rows Begin.Y to NewEnd.Y (all with AllRows) must be painted again
};

// One change of the document, sent to every observer. For dcEdit the points are in the
// text before (Begin, OldEnd) and after (Begin, NewEnd) the change: positions before
// Begin stay, positions at or after OldEnd move with the text after it, positions in
// between go to Begin. A whole row replaced in place is sent as Begin = OldEnd = NewEnd
// at the row's column 1 (its positions stay, clamped to its new length).
struct TEditDocumentChange
{
    TEditDocumentChangeKind Kind = TEditDocumentChangeKind::dcEdit;
    TPoint Begin;
    TPoint OldEnd;
    TPoint NewEnd;
    // The rows below moved or the line count changed: every row must be painted again.
    bool AllRows = false;
    // The view whose operation made the change (also by undo or redo); null from outside.
    const TEditDocumentObserver *Source = nullptr;
};

class TEditDocumentObserver
{
  public:
    // An edit bracket of the document opened or closed by another party; they nest
    // within the observer's own operations.
    virtual void DocumentEditBegin() noexcept = 0;
    virtual void DocumentEditEnd() noexcept = 0;
    virtual void DocumentChanged(const TEditDocumentChange &Change) = 0;
    // Sent instead of DocumentChanged when the observer made the edit and is the only
    // observer: rows First to Last changed; AllRows: the rows below moved too.
    virtual void DocumentRowsChanged(TLineNumber First, TLineNumber Last, bool AllRows) = 0;

  protected:
    ~TEditDocumentObserver() = default;
};

class TEditDocument
{
  public:
    TEditDocument();
    ~TEditDocument();
    TEditDocument(const TEditDocument &) = delete;
    TEditDocument &operator=(const TEditDocument &) = delete;

    TLineList &Lines() { return FLines; }
    const TLineList &Lines() const { return FLines; }

    // --- Geometry (1-based rows and byte columns) ---
    TLineIndex LineCount() const { return FLines.GetCount(); }
    TLineNumber RowCount() const
    {
        const TLineIndex Count = LineCount();
        return Count > 0 ? Count : 1;
    }
    std::string_view RowText(TLineNumber Row) const { return FLines.Get(Row - 1); }
    TByteCount RowLength(TLineNumber Row) const { return static_cast<TByteCount>(RowText(Row).size()); }
    TPoint Clamp(TPoint P) const;
    TPoint DocumentEnd() const { return TPoint{RowLength(RowCount()) + 1, RowCount()}; }
    static bool Before(TPoint A, TPoint B) { return A.Y < B.Y || (A.Y == B.Y && A.X < B.X); }

    // --- Observers and edit brackets ---
    void AddObserver(TEditDocumentObserver &Observer);
    void RemoveObserver(TEditDocumentObserver &Observer) noexcept;
    // Source is the view that edits (null: a change from outside). The other observers
    // see the outermost bracket open and close.
    void BeginEdit(const TEditDocumentObserver *Source)
    {
        if (FEditDepth++ > 0)
            return;
        FEditor = Source;
        FContinueTyping = FTypingRunOpen && FTypingSource == Source;
        FTypingRunOpen = false;
        FTypingSource = Source;
        if (!SoleObserver(Source))
            OpenEdit(Source);
    }
    void EndEdit() noexcept
    {
        if (FEditDepth == 0 || --FEditDepth > 0)
            return;
        const TEditDocumentObserver *Source = FEditor;
        FEditor = nullptr;
        if (!SoleObserver(Source))
            CloseEdit(Source);
    }
    // The view of the open bracket; null outside one or for a change from outside.
    const TEditDocumentObserver *Editor() const { return FEditor; }

    // --- Highlighter (not owned) and its ranges ---
    TCustomHighlighter *Highlighter() const { return FHighlighter; }
    // Rescans every range (null: none) and has every row painted again.
    void SetHighlighter(TCustomHighlighter *Value);
    // The highlighter announced a change: with itself as sender the ranges are rescanned.
    void HighlighterChanged(TObject *Sender);
    void Repaint(TLineNumber First, TLineNumber Last, bool AllRows);

    // Off (the default): every change rescans right away. Turning it off finishes a
    // pending scan.
    void SetDeferredRangeScans(bool Value);
    // Rows left to scan below the watermark.
    bool RangeScanPending() const { return FRangesPending; }
    // Rows from the top whose stored ranges are those of a full scan.
    TLineIndex ScannedRangeRows() const { return FRangesPending ? FScannedRows : LineCount(); }
    // Scans up to Rows more rows below the watermark.
    void ScanMoreRanges(TLineIndex Rows);
    // Scans down to Row (1-based) when the watermark is above it.
    void ScanRangesThrough(TLineNumber Row);

    // Raises ETextLimit when putting Pieces in place of the text from B to E (in
    // document order, inside the text) would make a row or the row count pass
    // TextLimits; called before an edit changes anything.
    void CheckEditLimits(TPoint B, TPoint E, const TEditText &Pieces) const;
    void CheckEditLimits(TPoint B, TPoint E, std::string_view Text) const;
    void CheckEditLimits(TPoint B, TPoint E, std::size_t Count, std::size_t First, std::size_t Last,
                         std::size_t LongestBetween) const;

    // --- Recorded edits: each part of the current undo step (inside BeginStep/EndStep) ---
    TPoint InsertText(TPoint At, std::string_view Text);
    TPoint InsertPieces(TPoint At, TEditText Pieces);
    void DeleteText(TPoint B, TPoint E);
    void ReplaceLine(TLineNumber Row, std::string_view Text);

    // --- Undo steps ---
    // Opens a step (nesting into an open one); State is the editing view's caret and
    // selection before it. Typing: the step may extend the last step when that was
    // typing by the same view too and nothing happened in between.
    void BeginStep(bool Typing, const TEditSelectionState &State);
    // Closes it; State is the view's state after it.
    void EndStep(const TEditSelectionState &State) noexcept;
    // The running operation typed a character: the next one may extend its step.
    void TypingDone() { FTypingRunOpen = true; }
    bool CanUndo() const { return FUndoList.CanUndo(); }
    bool CanRedo() const { return FUndoList.CanRedo(); }
    // Takes back the last step and returns it (its Before is the state to restore);
    // State is the undoing view's state, the step's After when it was still open. A
    // failing highlighter does not stop the step halfway: every change is applied and
    // the first failure is left in Failure, to be raised once the view is restored.
    const TEditUndoGroup &Undo(const TEditSelectionState &State, std::exception_ptr &Failure);
    // Makes the last undone step again and returns it (its After is the state to restore).
    const TEditUndoGroup &Redo(std::exception_ptr &Failure);
    void ClearUndo();

    // --- Modified state ---
    bool Modified() const { return FModified; }
    void SetModified(bool Value);

    // --- Words ---
    // Word bytes for movement and deletion: in the highlighter's GetIdentChars and not in
    // its word-break set (without a highlighter: bytes 33..255 minus the default breaks).
    std::bitset<256> WordChars() const;
    // Bytes of a word for selection: GetIdentChars alone.
    std::bitset<256> IdentChars() const;
    // Start of the next word after P (crossing line ends); end of document when none.
    TPoint NextWordPos(TPoint P) const;
    // Start of the word before P (crossing line starts); (1, 1) when none.
    TPoint PrevWordPos(TPoint P) const;
    TPoint WordStart(TPoint P) const;
    TPoint WordEnd(TPoint P) const;

    // --- Bookmarks ---
    const TEditBookmarks &Bookmarks() const { return FBookmarks; }
    void SetBookmark(int BookMark, TPoint Position);
    void ClearBookmark(int BookMark);

  private:
    // Primitive edits (not recorded). Inserts Pieces (see TEditChange) at At and returns
    // the point after them; detached rows of Pieces go back into the list, leaving Pieces
    // without them. Ranges, when given, are the rows' saved highlighter ranges (one per
    // resulting row).
    TPoint RawInsert(TPoint At, TEditText &Pieces, const TEditRangeRuns *Ranges, bool *AddedFirstRow);
    // RawInsert of two pieces or more at At (clamped, on an existing row).
    TPoint RawInsertRows(TPoint At, TEditText &Pieces, const TEditRangeRuns *Ranges);
    // Deletes from B to E (B before or at E); saves the removed pieces (the whole rows
    // detached, with their texts) and the rows' ranges when asked.
    void RawDelete(TPoint B, TPoint E, TEditText *Pieces, TEditRangeRuns *Ranges);
    void RawReplaceLine(int Row, std::string_view Text);
    void Rescan(int FromIndex);
    void RescanAll();
    // After a change from outside from row FromIndex (0-based) on.
    void RescanOutside(int FromIndex);
    // Scans rows below the watermark up to EndIndex (0-based, exclusive).
    void ScanRangesTo(TLineIndex EndIndex);
    // Before a primitive edit: finishes a pending scan. A failing highlighter does not
    // stop the edit: the scan is given up (the rows below keep what they hold, as after
    // a failing rescan) and the failure is raised by the edit's own rescan, its last step.
    void CompleteRangesForEdit() noexcept
    {
        if (FRangesPending)
            FinishPendingScan();
    }
    void FinishPendingScan() noexcept;
    TEditChange &RecordChange();
    void ApplyBackward(TEditUndoGroup &Group, std::exception_ptr &Failure);
    void ApplyForward(TEditUndoGroup &Group, std::exception_ptr &Failure);
    void UpdateModified() noexcept;
    void ResetHistory();

    // Observer is the only one (the editing view of one-view documents): nobody else
    // needs to hear of the bracket.
    bool SoleObserver(const TEditDocumentObserver *Observer) const noexcept
    {
        return FObservers.size() == 1 && FObservers.front() == Observer;
    }
    void OpenEdit(const TEditDocumentObserver *Source);
    void CloseEdit(const TEditDocumentObserver *Source) noexcept;
    void Notify(const TEditDocumentChange &Change);
    void NotifyEdit(TPoint Begin, TPoint OldEnd, TPoint NewEnd, bool AllRows)
    {
        if (FEditor && SoleObserver(FEditor))
            FObservers.front()->DocumentRowsChanged(Begin.Y, NewEnd.Y, AllRows);
        else
            NotifyEditAll(Begin, OldEnd, NewEnd, AllRows);
    }
    void NotifyEditAll(TPoint Begin, TPoint OldEnd, TPoint NewEnd, bool AllRows);

    // Line list notifications.
    void InstallLineListHandlers();
    void LinesAdded(int Index);
    void LinesDeleted(int Index);
    void LinePutted(int Index);
    void LinesCleared();
    void ExternalChange();

    TLineList FLines;
    TCustomHighlighter *FHighlighter = nullptr;
    std::vector<TEditDocumentObserver *> FObservers;
    int FEditDepth = 0;
    const TEditDocumentObserver *FEditor = nullptr;

    bool FModified = false;
    long FSavedStateId = 0; // the undo list's state id when the text was last marked unmodified; -1: none
    TEditUndoList FUndoList;
    int FUndoBlockDepth = 0;
    bool FGroupOpen = false; // the top undo step still takes changes
    TEditSelectionState FBlockBefore;
    bool FStepTyping = false;
    bool FRecaptureBlockBefore = false; // an undo or redo ran inside the open block
    bool FTypingRunOpen = false;        // the last operation typed a character
    bool FContinueTyping = false;       // ... and the running operation directly follows it
    const TEditDocumentObserver *FTypingSource = nullptr;

    TEditBookmarks FBookmarks;

    // Highlighter ranges: bumped at every full rescan, so ranges saved in the undo
    // history before it are known to be stale.
    long FRangeGeneration = 0;
    bool FDeferRangeScans = false;
    bool FRangesPending = false;     // rows from FScannedRows on are not scanned yet
    TLineIndex FScannedRows = 0;     // the watermark: rows above it are up to date
    std::exception_ptr FScanFailure; // of the scan before an edit, raised by its rescan

    // Line list notifications: InternalEdit while the document itself changes the lines.
    bool FInternalEdit = false;
    bool FExternalBracketOpen = false;
    TLineIndex FAppendingAt = -1; // the index the next line appended in the open bracket gets
    TLineIndex FKnownLineCount = 0;
};

// Splits text at CR LF, lone CR and lone LF into the pieces of TEditChange.
TEditText SplitIntoPieces(std::string_view Text);
