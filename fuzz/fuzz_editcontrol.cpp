// Drives the editor control's model with command sequences taken from the fuzzer's
// bytes: every editing and movement command, selections in the three modes, pasted and
// replaced text with any bytes, undo blocks, paint locks, bookmarks, changes made to
// the line list from outside, and range scans deferred and continued in steps. After
// every step the caret and the selection must lie in the text; at the end the ranges
// above the deferred scan's watermark, then all of them, must equal a full scan, undoing
// everything must give back the text of the last point the history started from, with
// the modified state false, and redoing everything the text before the undo.
//
// Build: cmake -S . -B build-fuzz-editcontrol -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
//        -DTESVOR_FUZZ=ON -DTESVOR_GUI=OFF -DTESVOR_TESTS=OFF -DTESVOR_BENCH=OFF
// Run:   build-fuzz-editcontrol/fuzz/fuzz_editcontrol -max_total_time=60
// Inputs of up to 1 KB run well under a second each (-max_len=1024 -timeout=1).

#include "editcontrol/TCustomEditControl.h"
#include "highlight/TGeneralHighlighter.h"
#include "editcontrol/TMemoryClipboard.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class TReader
{
  public:
    TReader(const std::uint8_t *Data, std::size_t Size) : FData(Data), FSize(Size) {}
    bool More() const { return FPos < FSize; }
    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    int Small(int Bound) { return Bound <= 0 ? 0 : Byte() % Bound; }
    std::string Text()
    {
        const int Length = Small(12);
        std::string Result;
        for (int Index = 0; Index < Length; ++Index)
        {
            const std::uint8_t B = Byte();
            // Mostly letters and the bytes that matter: breaks, NUL, tab, braces, high bytes.
            static const char Interesting[] = {'\r', '\n', '\0', '\t', ' ', '/', '*', '{', '}', '(', ')', '"'};
            Result += B < 160   ? static_cast<char>('a' + B % 26)
                      : B < 240 ? Interesting[B % sizeof(Interesting)]
                                : static_cast<char>(B);
        }
        return Result;
    }

  private:
    const std::uint8_t *FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

std::vector<std::string> Snapshot(const TCustomEditControl &Control)
{
    std::vector<std::string> Rows;
    for (int Index = 0; Index < Control.Lines().GetCount(); ++Index)
        Rows.emplace_back(Control.Lines().Get(Index));
    return Rows;
}

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

void CheckPositions(const TCustomEditControl &Control)
{
    const int Rows = Control.Lines().GetCount() > 0 ? Control.Lines().GetCount() : 1;
    for (TPoint P : {Control.GetCaretXY(), Control.GetBlockBegin(), Control.GetBlockEnd()})
    {
        Check(P.Y >= 1 && P.Y <= Rows);
        Check(P.X >= 1 && P.X <= Control.LineLength(P.Y) + 1);
    }
}

// Select-all, copy and paste double the text each round; a harness that let them would
// spend its time on huge documents instead of exploring. Pastes that would take the
// text past these sizes are skipped. An edit that opens or closes a comment spanning the
// text rescans all of it, and undo and redo repeat that; the byte cap keeps such inputs
// of 1 KB within a second under the sanitizers.
constexpr std::size_t MaxTextBytes = 16 * 1024;
constexpr std::size_t MaxTextRows = 2000;

bool PasteStaysSmall(const TCustomEditControl &Control, const TMemoryClipboard &Clipboard)
{
    const TLineList &Lines = Control.Lines();
    std::size_t Bytes = 0;
    for (int Index = 0; Index < Lines.GetCount(); ++Index)
        Bytes += Lines.Get(Index).size();
    const std::string Pasted = Clipboard.GetText();
    const auto Rows = static_cast<std::size_t>(std::count(Pasted.begin(), Pasted.end(), '\n') +
                                               std::count(Pasted.begin(), Pasted.end(), '\r'));
    return Bytes + Pasted.size() <= MaxTextBytes && static_cast<std::size_t>(Lines.GetCount()) + Rows <= MaxTextRows;
}

TPoint RandomPoint(TReader &In, const TCustomEditControl &Control)
{
    const int Rows = Control.Lines().GetCount() + 1;
    const int Y = In.Small(Rows + 1) + (In.Byte() & 1 ? 0 : -1);
    return TPoint{In.Small(16) - 1, Y};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    TReader In(Data, Size);
    TGeneralHighlighter Highlighter;
    Highlighter.SetComments({csCStyle, csPasStyle, csBasStyle}); // states that span lines
    TMemoryClipboard Clipboard;
    TCustomEditControl Control;
    Control.SetHighlighter(&Highlighter);
    Control.SetClipboard(&Clipboard);
    Control.SetLinesInWindow(4);
    Control.SetCharsInWindow(6);

    std::vector<std::string> Base; // the text when the history last started empty
    int UndoBlocks = 0;
    int PaintLocks = 0;

    while (In.More())
    {
        const int Op = In.Small(26);
        if (Op < 8)
        {
            const auto Command = static_cast<TEditCommand>(In.Small(ecSetMarker9 + 1));
            const auto Char = static_cast<char>(In.Byte());
            if (Command != ecPaste || PasteStaysSmall(Control, Clipboard))
                Control.ExecuteCommand(Command, Char);
        }
        else if (Op < 10)
            Control.ExecuteCommand(ecChar, static_cast<char>(In.Byte()));
        else if (Op == 10)
            Control.SetSelection(RandomPoint(In, Control), RandomPoint(In, Control));
        else if (Op == 11)
            Control.SetSelText(In.Text());
        else if (Op == 12)
            Control.SetSelTextExternal(In.Text());
        else if (Op == 13)
            Control.SetSelectionMode(static_cast<TSelectionMode>(In.Small(3)));
        else if (Op == 14)
            Clipboard.SetText(In.Text());
        else if (Op == 15)
        {
            if (In.Byte() & 1)
            {
                Control.BeginUndoBlock();
                ++UndoBlocks;
            }
            else if (UndoBlocks > 0)
            {
                Control.EndUndoBlock();
                --UndoBlocks;
            }
        }
        else if (Op == 16)
        {
            if (In.Byte() & 1)
            {
                Control.IncPaintLock();
                ++PaintLocks;
            }
            else if (PaintLocks > 0)
            {
                Control.DecPaintLock();
                --PaintLocks;
            }
        }
        else if (Op == 17 && Control.Lines().GetCount() > 0)
            Control.ReplaceLineText(In.Small(Control.Lines().GetCount()), In.Text());
        else if (Op == 18)
        {
            const TPoint P = RandomPoint(In, Control);
            Control.SetBookMark(In.Small(12) - 1, P.X, P.Y);
        }
        else if (Op == 19)
            Control.SetCaretXY(RandomPoint(In, Control));
        else if (Op == 20)
            Control.MoveCaretAndSelection(RandomPoint(In, Control), In.Byte() & 1);
        else if (Op == 21 && UndoBlocks == 0)
        {
            // A change from outside: the history starts again from this text.
            TLineList &Lines = Control.Lines();
            const int Kind = In.Small(5);
            const int Count = Lines.GetCount();
            if (Kind == 0)
                Lines.Add(In.Text());
            else if (Kind == 1)
                Lines.Insert(In.Small(Count + 1), In.Text());
            else if (Kind == 2 && Count > 0)
                Lines.Delete(In.Small(Count));
            else if (Kind == 3 && Count > 0)
                Lines.Put(In.Small(Count), In.Text());
            else if (Kind == 4)
                Lines.Clear();
            Control.ClearUndo();
            Control.SetModified(false);
            Base = Snapshot(Control);
        }
        else if (Op == 22)
            Control.Undo();
        else if (Op == 23)
            Control.Redo();
        else if (Op == 24)
            Control.SetDeferredRangeScans(In.Byte() & 1);
        else if (Op == 25)
        {
            if (In.Byte() & 1)
                Control.ScanMoreRanges(1 + In.Small(4));
            else
                Control.ScanRangesThrough(1 + In.Small(Control.Lines().GetCount() + 1));
        }
        CheckPositions(Control);
    }
    while (UndoBlocks-- > 0)
        Control.EndUndoBlock();
    while (PaintLocks-- > 0)
        Control.DecPaintLock();

    // The stored ranges are those of a full scan: above the watermark of a deferred scan,
    // then everywhere once the scan is finished.
    const std::vector<std::string> Final = Snapshot(Control);
    for (const bool Finished : {false, true})
    {
        if (Finished)
            Control.ScanRangesThrough(static_cast<int>(Final.size()));
        const int Scanned =
            Finished ? static_cast<int>(Final.size())
                     : std::min(static_cast<int>(Control.ScannedRangeRows()), static_cast<int>(Final.size()));
        Highlighter.ResetRange();
        for (int Index = 0; Index < Scanned; ++Index)
        {
            Highlighter.SetLine(Final[Index], Index);
            Highlighter.NextToEol();
            Check(Control.Lines().IsRangeScanned(Index) && Highlighter.GetRange() == Control.Lines().GetRange(Index));
        }
    }
    Check(!Control.RangeScanPending());

    // Undo of everything gives the base text back, not modified; redo of everything the final text.
    Control.SetReadOnly(false);
    while (Control.CanRedo())
        Control.Redo();
    const std::vector<std::string> Latest = Snapshot(Control);
    while (Control.CanUndo())
        Control.Undo();
    Check(Snapshot(Control) == Base);
    Check(!Control.GetModified());
    while (Control.CanRedo())
        Control.Redo();
    Check(Snapshot(Control) == Latest);
    CheckPositions(Control);
    return 0;
}
