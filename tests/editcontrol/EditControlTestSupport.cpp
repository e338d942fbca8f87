/*
 * Fills, reads and edits a control for the tests and collects the ranges its line list stores. The
 * brace highlighter carries its nesting depth from one row to the next, so a row's range depends
 * on the rows above it. Expected ranges come from running a highlighter over the same text from
 * the first row, to be compared with the stored ones.
 */
#include "EditControlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace EditTest
{

void SetRows(TCustomEditControl &Control, const TRows &Rows)
{
    TUpdateBracket Bracket(Control.Lines());
    Control.Lines().Clear();
    for (const std::string &Row : Rows)
        Control.Lines().Add(Row);
}

TRows Rows(const TCustomEditControl &Control)
{
    TRows Result;
    for (int Index = 0; Index < Control.Lines().GetCount(); ++Index)
        Result.emplace_back(Control.Lines().Get(Index));
    return Result;
}

std::string Joined(const TCustomEditControl &Control)
{
    std::string Result;
    const TRows All = Rows(Control);
    for (std::size_t Index = 0; Index < All.size(); ++Index)
    {
        // Decided by index, not by whether Result is empty, because the first row may itself be
        // empty: rows "" and "a" give "|a".
        if (Index > 0)
            Result += '|';
        Result += All[Index];
    }
    return Result;
}

TRows Split(const std::string &JoinedRows)
{
    TRows Result;
    std::size_t Start = 0;
    for (;;)
    {
        const std::size_t Bar = JoinedRows.find('|', Start);
        // With no further bar the rest is the last row, even when empty: "a|" gives "a" and "".
        Result.push_back(JoinedRows.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start));
        if (Bar == std::string::npos)
            return Result;
        Start = Bar + 1;
    }
}

TStatusRecorder::TStatusRecorder(TCustomEditControl &Control)
{
    // The handler keeps this recorder's address and nothing here takes it off again, so the
    // recorder must outlive the control's last status report.
    Control.OnStatusChange = [this](TObject *, TStatusChanges Changes) { Reports.push_back(Changes); };
}

TStatusChanges TStatusRecorder::TakeAll()
{
    TStatusChanges All;
    for (TStatusChanges Report : Reports)
        All += Report;
    Reports.clear();
    return All;
}

void TRepaintRecorder::InvalidateLines(int FirstLine, int LastLine) noexcept
{
    LineRanges.emplace_back(FirstLine, LastLine);
}

TBraceHighlighter::TBraceHighlighter()
{
    auto Attribute = std::make_unique<THighlighterAttributes>("Text");
    FAttribute = Attribute.get();
    AddAttribute(std::move(Attribute));
    SetAttributesOnChange([this](TObject *Sender) { DefHighlightChange(Sender); });
}

THighlighterAttributes *TBraceHighlighter::GetDefaultAttribute(int Index) const
{
    return Index >= 0 && Index <= 5 ? FAttribute : nullptr;
}

// Counts the byte just arrived at, once per move, so GetRange already includes the current token.
// Starting from -1, "{ a } {" gives 0, then -1, then 0; a '}' at -1 changes nothing.
void TBraceHighlighter::Apply()
{
    if (GetEol())
        return;
    if (FLine[FPos] == '{')
        ++FRange;
    else if (FLine[FPos] == '}' && FRange > -1)
        --FRange;
}

void TBraceHighlighter::Next()
{
    if (GetEol())
        return;
    ++FPos;
    Apply();
}

void TBraceHighlighter::SetLine(std::string_view Text, int)
{
    ++LinesScanned;
    // Only a view is kept, so Text must outlive the scan of this row. FRange is left alone, which
    // carries the depth over from the row before.
    FLine = Text;
    FPos = 0;
    Apply();
}

std::vector<TLineRange> FullScanRanges(TCustomHighlighter &Highlighter, const TCustomEditControl &Control)
{
    std::vector<TLineRange> Result;
    Highlighter.ResetRange();
    for (int Index = 0; Index < Control.Lines().GetCount(); ++Index)
    {
        const std::string Line(Control.Lines().Get(Index));
        Highlighter.SetLine(Line, Index);
        Highlighter.NextToEol();
        Result.push_back(Highlighter.GetRange());
    }
    return Result;
}

std::vector<TLineRange> StoredRanges(const TCustomEditControl &Control)
{
    std::vector<TLineRange> Result;
    for (int Index = 0; Index < Control.Lines().GetCount(); ++Index)
    {
        // A non-fatal check: the loop goes on, so the result still has one entry per row.
        EXPECT_TRUE(Control.Lines().IsRangeScanned(Index)) << "row " << Index + 1 << " never scanned";
        Result.push_back(Control.Lines().GetRange(Index));
    }
    return Result;
}

void MakeEditStep(TCustomEditControl &Control, const TEditStep &Step)
{
    switch (Step.Kind)
    {
    case TEditStep::esType:
        Control.SetCaretXY(Step.At);
        Control.ExecuteCommand(ecChar, Step.Byte);
        break;
    case TEditStep::esLineBreak:
        Control.SetCaretXY(Step.At);
        Control.ExecuteCommand(ecLineBreak);
        break;
    case TEditStep::esCut:
        Control.SetSelection(Step.At, Step.To);
        Control.CutToClipboard();
        break;
    case TEditStep::esPaste:
        Control.SetCaretXY(Step.At);
        // Selects nothing at At, so that no selection from an earlier step is there for the paste
        // to replace.
        Control.SetSelection(Step.At, Step.At);
        Control.PasteFromClipboard();
        break;
    case TEditStep::esUndo:
        Control.Undo();
        break;
    case TEditStep::esRedo:
        Control.Redo();
        break;
    }
}

} // namespace EditTest
