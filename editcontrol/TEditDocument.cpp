// The editor control's document: observers and edit brackets, changes made to the line
// list from outside, the highlighter, bookmarks. The primitive edits and the undo
// history are in TEditDocumentEdits.cpp.

#include "editcontrol/TEditDocument.h"

#include "highlight/TCustomHighlighter.h"
#include "editcontrol/TRangeScanner.h"

#include <algorithm>
#include <utility>

namespace
{

// Stands in when no highlighter is set: bytes 33 to 255, so control bytes below 33 and the space
// never belong to an identifier.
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

// The cast matters where char is signed: a byte of 0x80 or above would turn negative and, as a
// bitset position, fall outside the 256 bits.
unsigned char ByteAt(std::string_view Text, int Index)
{
    return static_cast<unsigned char>(Text[Index]);
}

} // namespace

TEditDocument::TEditDocument()
{
    FLines.SetTabWidth(8);
    InstallLineListHandlers();
    FUndoList.Clear();
    // Taken after the Clear, so that the saved state is the state of the empty history.
    FSavedStateId = FUndoList.CurrentStateId();
}

// The handlers capture this. They are dropped first so that the line list cannot call into a
// document that is being destroyed.
TEditDocument::~TEditDocument()
{
    FLines.OnChanging = nullptr;
    FLines.OnChanged = nullptr;
    FLines.OnAdded = nullptr;
    FLines.OnInserted = nullptr;
    FLines.OnDeleted = nullptr;
    FLines.OnPutted = nullptr;
    FLines.OnCleared = nullptr;
}

// The row is clamped first because the column's limit depends on it. The column may stand one past
// the last byte: a row of 5 bytes allows columns 1 to 6.
TPoint TEditDocument::Clamp(TPoint P) const
{
    // One count and one row read: this runs several times in every operation.
    const int Count = FLines.GetCount();
    P.Y = std::clamp(P.Y, 1, Count > 0 ? Count : 1);
    P.X = std::clamp(P.X, 1, static_cast<int>(FLines.Get(P.Y - 1).size()) + 1);
    return P;
}

// ---------------------------------------------------------------------------------------
// Observers and edit brackets

void TEditDocument::AddObserver(TEditDocumentObserver &Observer)
{
    FObservers.push_back(&Observer);
}

void TEditDocument::RemoveObserver(TEditDocumentObserver &Observer) noexcept
{
    FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), &Observer), FObservers.end());
}

// Source is the observer that is left out; with a null Source every observer is told. CloseEdit
// needs the same Source, or begin and end calls do not pair up.
void TEditDocument::OpenEdit(const TEditDocumentObserver *Source)
{
    for (TEditDocumentObserver *Observer : FObservers)
        if (Observer != Source)
            Observer->DocumentEditBegin();
}

void TEditDocument::CloseEdit(const TEditDocumentObserver *Source) noexcept
{
    // By index: a view may leave or join while the others report.
    for (std::size_t Index = 0; Index < FObservers.size(); ++Index)
        if (FObservers[Index] != Source)
            FObservers[Index]->DocumentEditEnd();
}

// Observers must not join or leave from within DocumentChanged, since this loop holds iterators
// into the vector.
void TEditDocument::Notify(const TEditDocumentChange &Change)
{
    for (TEditDocumentObserver *Observer : FObservers)
        Observer->DocumentChanged(Change);
}

void TEditDocument::NotifyEditAll(TPoint Begin, TPoint OldEnd, TPoint NewEnd, bool AllRows)
{
    TEditDocumentChange Change;
    Change.Kind = TEditDocumentChangeKind::dcEdit;
    Change.Begin = Begin;
    Change.OldEnd = OldEnd;
    Change.NewEnd = NewEnd;
    Change.AllRows = AllRows;
    Change.Source = FEditor;
    Notify(Change);
}

// The row span travels in the position fields: First in Begin and OldEnd, Last in NewEnd, with
// column 1 as filler.
void TEditDocument::Repaint(TLineNumber First, TLineNumber Last, bool AllRows)
{
    TEditDocumentChange Change;
    Change.Kind = TEditDocumentChangeKind::dcRepaint;
    Change.Begin = Change.OldEnd = TPoint{1, First};
    Change.NewEnd = TPoint{1, Last};
    Change.AllRows = AllRows;
    Change.Source = FEditor;
    Notify(Change);
}

// An edit bracket for a change from outside.
namespace
{

// The null source makes every view hear of the edit, and the destructor closes the bracket also
// when a rescan or an observer throws. It may open inside the bracket of OnChanging, so BeginEdit
// and EndEdit have to nest.
class TOutsideEdit
{
  public:
    explicit TOutsideEdit(TEditDocument &Document) : FDocument(Document) { FDocument.BeginEdit(nullptr); }
    ~TOutsideEdit() { FDocument.EndEdit(); }
    TOutsideEdit(const TOutsideEdit &) = delete;
    TOutsideEdit &operator=(const TOutsideEdit &) = delete;

  private:
    TEditDocument &FDocument;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Notifications from the line list

void TEditDocument::InstallLineListHandlers()
{
    // A bulk update from outside gets one bracket, held open from OnChanging to OnChanged. The
    // document's own edits set FInternalEdit and pass all these handlers by, because they do their
    // own bookkeeping.
    FLines.OnChanging = [this](TLineList *) {
        if (!FInternalEdit && !FExternalBracketOpen)
        {
            FExternalBracketOpen = true;
            FAppendingAt = -1;
            BeginEdit(nullptr);
        }
    };
    FLines.OnChanged = [this](TLineList *) {
        if (!FInternalEdit && FExternalBracketOpen)
        {
            // Cleared before EndEdit, so that a change made while the bracket closes can open one
            // of its own.
            FExternalBracketOpen = false;
            EndEdit();
        }
    };
    FLines.OnAdded = [this](int Index, std::string_view) {
        if (!FInternalEdit)
            LinesAdded(Index);
    };
    FLines.OnInserted = [this](int Index, std::string_view) {
        if (!FInternalEdit)
            LinesAdded(Index);
    };
    FLines.OnDeleted = [this](int Index) {
        if (!FInternalEdit)
            LinesDeleted(Index);
    };
    FLines.OnPutted = [this](int Index, std::string_view) {
        if (!FInternalEdit)
            LinePutted(Index);
    };
    FLines.OnCleared = [this](TLineList *) {
        if (!FInternalEdit)
            LinesCleared();
    };
}

void TEditDocument::ExternalChange()
{
    // The recorded steps no longer fit the text.
    if (FUndoList.CanUndo() || FUndoList.CanRedo())
        ResetHistory();
}

namespace
{

TEditDocumentChange OutsideChange(TEditDocumentChangeKind Kind, int FirstRow, int LastRow, bool AllRows)
{
    TEditDocumentChange Change;
    Change.Kind = Kind;
    Change.Begin = Change.OldEnd = TPoint{1, FirstRow};
    Change.NewEnd = TPoint{1, LastRow};
    Change.AllRows = AllRows;
    return Change;
}

} // namespace

void TEditDocument::LinesAdded(int Index)
{
    // Reading a file appends its lines one at a time inside one bracket. After the first,
    // an appended line moves no bookmark or position, the history is empty already and
    // the views have every row to paint at the bracket's end: only the ranges follow.
    if (FExternalBracketOpen && Index == FAppendingAt && Index == FKnownLineCount && LineCount() == Index + 1)
    {
        FKnownLineCount = LineCount();
        FAppendingAt = LineCount();
        // A deferred scan has its watermark at the run's first line or above already.
        if (!FRangesPending)
            RescanOutside(Index);
        return;
    }
    TOutsideEdit Edit(*this);
    // One notification can stand for a whole block, so its size comes from the counts: 10 known
    // lines and 13 now give 3. This must be worked out before FKnownLineCount is updated.
    const int Added = std::max(LineCount() - FKnownLineCount, 1);
    const bool Appended = Index == FKnownLineCount;
    FKnownLineCount = LineCount();
    if (FBookmarks.AnySet())
        FBookmarks.RowsInserted(Index + 1, Added);
    ExternalChange();
    RescanOutside(Index);
    // The rows the views' positions are on may hold other text now.
    Notify(OutsideChange(TEditDocumentChangeKind::dcOutside, Index + 1, Index + Added, true));
    FAppendingAt = FExternalBracketOpen && Appended ? LineCount() : -1;
}

void TEditDocument::LinesDeleted(int Index)
{
    // Ends a run of appended lines, so the next append takes the full path again.
    FAppendingAt = -1;
    TOutsideEdit Edit(*this);
    const int Deleted = std::max(FKnownLineCount - LineCount(), 1);
    FKnownLineCount = LineCount();
    FBookmarks.RowsDeleted(Index + 1, Deleted);
    ExternalChange();
    // Index now names the row that followed the deleted ones, whose stored range came from a start
    // state that may be gone. If the last rows were deleted, Index equals the line count and
    // nothing is scanned.
    RescanOutside(Index);
    Notify(OutsideChange(TEditDocumentChangeKind::dcOutside, Index + 1, Index + 1, true));
}

// Replacing a line moves no rows, so bookmarks stay and only this row is reported as changed.
void TEditDocument::LinePutted(int Index)
{
    FAppendingAt = -1;
    TOutsideEdit Edit(*this);
    FKnownLineCount = LineCount();
    ExternalChange();
    RescanOutside(Index);
    Notify(OutsideChange(TEditDocumentChangeKind::dcOutside, Index + 1, Index + 1, false));
}

void TEditDocument::LinesCleared()
{
    FAppendingAt = -1;
    TOutsideEdit Edit(*this);
    FKnownLineCount = LineCount();
    FBookmarks.ClearAll();
    ExternalChange();
    // No rows are left to scan, so a deferred scan has nothing to resume.
    FRangesPending = false;
    Notify(OutsideChange(TEditDocumentChangeKind::dcCleared, 1, 1, true));
}

// ---------------------------------------------------------------------------------------
// Highlighter and ranges

void TEditDocument::SetHighlighter(TCustomHighlighter *Value)
{
    // FRangesPending may be true only while a highlighter is set, because ScanRangesTo
    // dereferences it without a test. Removing the highlighter therefore drops the flag.
    FHighlighter = Value;
    if (Value)
        RescanAll();
    else
        FRangesPending = false;
    Repaint(1, 1, true);
}

void TEditDocument::HighlighterChanged(TObject *Sender)
{
    TOutsideEdit Edit(*this);
    if (dynamic_cast<TCustomHighlighter *>(Sender))
        RescanAll();
    Repaint(1, 1, true);
}

void TEditDocument::Rescan(int FromIndex)
{
    // Reports a failure that FinishPendingScan had to keep. The exchange empties the slot before
    // the throw, so each failure surfaces once.
    if (FScanFailure)
        std::rethrow_exception(std::exchange(FScanFailure, nullptr));
    if (FHighlighter && FromIndex < LineCount())
        RescanRanges(*FHighlighter, FLines, std::max(FromIndex, 0));
}

void TEditDocument::RescanAll()
{
    // Counted up even without a highlighter or when the scan fails: ranges saved under an earlier
    // generation can then be told from current ones.
    ++FRangeGeneration;
    if (FHighlighter && FDeferRangeScans)
    {
        // Deferred mode only sets the watermark back to the top; the scan calls below do the work
        // later in portions.
        FScannedRows = 0;
        FRangesPending = LineCount() > 0;
        return;
    }
    if (FHighlighter)
        ScanAllRanges(*FHighlighter, FLines);
}

void TEditDocument::RescanOutside(int FromIndex)
{
    if (!FHighlighter)
        return;
    if (!FDeferRangeScans)
    {
        Rescan(FromIndex);
        return;
    }
    // The rows above the changed one are as they were; the watermark only moves up.
    const TLineIndex Kept = std::max(FromIndex, 0);
    // With 100 rows scanned and a scan pending, a change at index 40 lowers the watermark to 40
    // and one at index 150 leaves it at 100. With no scan pending, FScannedRows may be out of
    // date, so the changed index replaces it.
    FScannedRows = FRangesPending ? std::min(FScannedRows, Kept) : Kept;
    FRangesPending = FScannedRows < LineCount();
}

void TEditDocument::SetDeferredRangeScans(bool Value)
{
    // The pending rows are scanned before the mode is switched off, since an immediate Rescan
    // starts at the changed row and relies on the ranges above it. If the scan throws, the mode
    // stays as it was.
    if (!Value)
        ScanRangesTo(LineCount());
    FDeferRangeScans = Value;
}

void TEditDocument::ScanMoreRanges(TLineIndex Rows)
{
    // Limiting Rows to what remains also keeps the sum from overflowing for a huge Rows. With 950
    // of 1000 rows scanned, a request for 200 ends at 1000.
    if (FRangesPending)
        ScanRangesTo(FScannedRows + std::min(Rows, LineCount() - FScannedRows));
}

void TEditDocument::ScanRangesThrough(TLineNumber Row)
{
    // A row number counts from 1 and the end index is exclusive, so the same value fits both: row
    // 5 scans through index 4.
    ScanRangesTo(Row);
}

void TEditDocument::ScanRangesTo(TLineIndex EndIndex)
{
    if (!FRangesPending || EndIndex <= FScannedRows)
        return;
    EndIndex = std::min(EndIndex, LineCount());
    // The watermark moves only once the rows are done: a failing highlighter leaves it.
    ScanRanges(*FHighlighter, FLines, FScannedRows, EndIndex);
    FScannedRows = EndIndex;
    FRangesPending = FScannedRows < LineCount();
}

// An exception cannot leave this method, so it is stored for the next Rescan. Clearing the pending
// flag keeps the failing scan from being tried again until a later change or full rescan marks
// rows as pending.
void TEditDocument::FinishPendingScan() noexcept
{
    try
    {
        ScanRangesTo(LineCount());
    }
    catch (...)
    {
        FScanFailure = std::current_exception();
        FRangesPending = false;
    }
}

// ---------------------------------------------------------------------------------------
// Bookmarks

void TEditDocument::SetBookmark(int BookMark, TPoint Position)
{
    // Clearing first gets the row the bookmark leaves repainted too, not just its new one.
    ClearBookmark(BookMark);
    FBookmarks.Set(BookMark, Position);
    Repaint(Position.Y, Position.Y, false);
}

void TEditDocument::ClearBookmark(int BookMark)
{
    if (!FBookmarks.IsSet(BookMark))
        return;
    // The row is read before Clear resets it, as the repaint needs it.
    const int Row = FBookmarks.Get(BookMark).Y;
    FBookmarks.Clear(BookMark);
    Repaint(Row, Row, false);
}

// ---------------------------------------------------------------------------------------
// Words

std::bitset<256> TEditDocument::IdentChars() const
{
    return FHighlighter ? FHighlighter->GetIdentChars() : DefaultIdentChars();
}

// Word characters are the identifier characters less the word-break set, both taken from the same
// source: the highlighter if there is one, otherwise the defaults.
std::bitset<256> TEditDocument::WordChars() const
{
    if (FHighlighter)
        return FHighlighter->GetIdentChars() & ~FHighlighter->GetWordBreakChars();
    return DefaultIdentChars() & ~DefaultWordBreakChars();
}

// Skips the rest of the current word, then the gap after it: in "foo  bar", column 2 leads to
// column 6. With no further word the result is the line's end, and from there the next call goes
// to column 1 of the next row, or stays put on the last row.
TPoint TEditDocument::NextWordPos(TPoint P) const
{
    P = Clamp(P);
    const std::bitset<256> Word = WordChars();
    const std::string_view Line = RowText(P.Y);
    const int Length = static_cast<int>(Line.size());
    int Index = P.X - 1;
    if (Index >= Length)
        return P.Y < LineCount() ? TPoint{1, P.Y + 1} : P;
    while (Index < Length && Word.test(ByteAt(Line, Index)))
        ++Index;
    while (Index < Length && !Word.test(ByteAt(Line, Index)))
        ++Index;
    return TPoint{Index + 1, P.Y};
}

// Mirrors NextWordPos by skipping the gap first and the word second: in "foo  bar", column 6 leads
// to column 1. From column 1 it goes to the end of the row above, and on row 1 it stays.
TPoint TEditDocument::PrevWordPos(TPoint P) const
{
    P = Clamp(P);
    if (P.X == 1)
        return P.Y > 1 ? TPoint{RowLength(P.Y - 1) + 1, P.Y - 1} : P;
    const std::bitset<256> Word = WordChars();
    const std::string_view Line = RowText(P.Y);
    int Index = P.X - 1;
    while (Index > 0 && !Word.test(ByteAt(Line, Index - 1)))
        --Index;
    while (Index > 0 && Word.test(ByteAt(Line, Index - 1)))
        --Index;
    return TPoint{Index + 1, P.Y};
}

// Tests the byte before the position, so a position just behind a word still finds that word's
// start. After a non-word byte the clamped position comes back unchanged.
TPoint TEditDocument::WordStart(TPoint P) const
{
    P = Clamp(P);
    const std::bitset<256> Word = WordChars();
    const std::string_view Line = RowText(P.Y);
    int Index = P.X - 1;
    while (Index > 0 && Word.test(ByteAt(Line, Index - 1)))
        --Index;
    return TPoint{Index + 1, P.Y};
}

// Gives the column just past the word: in "foo bar", column 2 leads to column 4. On a non-word
// byte or at the line's end the position does not move.
TPoint TEditDocument::WordEnd(TPoint P) const
{
    P = Clamp(P);
    const std::bitset<256> Word = WordChars();
    const std::string_view Line = RowText(P.Y);
    const int Length = static_cast<int>(Line.size());
    int Index = P.X - 1;
    while (Index < Length && Word.test(ByteAt(Line, Index)))
        ++Index;
    return TPoint{Index + 1, P.Y};
}
