#pragma once
// Helpers for the editor control model's tests: setting and reading the text, a status
// recorder, a repaint recorder and a small highlighter whose range spans lines.

#include "editcontrol/TCustomEditControl.h"
#include "highlight/TCustomHighlighter.h"
#include "editcontrol/TMemoryClipboard.h"

#include <string>
#include <vector>

namespace EditTest
{

using TRows = std::vector<std::string>;

// Replaces the whole text through the line list (as reading a file does).
void SetRows(TCustomEditControl &Control, const TRows &Rows);
TRows Rows(const TCustomEditControl &Control);
// "a|b" rows joined by '|' for compact expectations.
std::string Joined(const TCustomEditControl &Control);
TRows Split(const std::string &JoinedRows);

// Records every status report.
class TStatusRecorder
{
  public:
    explicit TStatusRecorder(TCustomEditControl &Control);
    std::vector<TStatusChanges> Reports;
    // The union of all reports; then forgets them.
    TStatusChanges TakeAll();
    void Clear() { Reports.clear(); }
};

class TRepaintRecorder : public TEditRepaintTarget
{
  public:
    void InvalidateLines(int FirstLine, int LastLine) noexcept override;
    void InvalidateAll() noexcept override { ++AllCount; }
    void ScrollChanged() noexcept override { ++ScrollCount; }
    void CaretMoved() noexcept override { ++CaretCount; }
    std::vector<std::pair<int, int>> LineRanges;
    int AllCount = 0;
    int ScrollCount = 0;
    int CaretCount = 0;
};

// A highlighter with state across lines: '{' opens and '}' closes a block; the range is
// the nesting depth - 1, so -1 outside any block and 0 one block deep. Each byte is a
// token. Counts SetLine calls.
class TBraceHighlighter : public TCustomHighlighter
{
  public:
    TBraceHighlighter();
    THighlighterAttributes *GetDefaultAttribute(int Index) const override;
    bool GetEol() const override { return FPos >= FLine.size() || FLine[FPos] == '\0'; }
    TRange GetRange() const override { return FRange; }
    std::string GetToken() const override { return std::string(GetTokenView()); }
    std::string_view GetTokenView() const override { return FLine.substr(FPos, GetEol() ? 0 : 1); }
    THighlighterAttributes *GetTokenAttribute() const override { return GetEol() ? nullptr : FAttribute; }
    int GetTokenKind() const override { return 0; }
    int GetTokenPos() const override { return static_cast<int>(FPos); }
    void Next() override;
    void SetLine(std::string_view Text, int LineNumber) override;
    void SetRange(TRange Value) override { FRange = Value; }
    void ResetRange() override { FRange = -1; }
    // Announces a setting change with itself as sender (ranges must be rescanned).
    void Touch() { DefHighlightChange(this); }

    int LinesScanned = 0;

  private:
    void Apply();
    THighlighterAttributes *FAttribute = nullptr;
    std::string_view FLine;
    std::size_t FPos = 0;
    TRange FRange = -1;
};

// The ranges a full scan from the first row gives for the control's text.
std::vector<TLineRange> FullScanRanges(TCustomHighlighter &Highlighter, const TCustomEditControl &Control);
// The stored ranges; a row that was never scanned fails the calling test.
std::vector<TLineRange> StoredRanges(const TCustomEditControl &Control);

// One editing step of a randomized test, drawn once so that it can be made alike on
// several controls: typing Byte or a line break at At, cutting From At to To, pasting
// at At, undo or redo.
struct TEditStep
{
    enum TKind
    {
        esType,
        esLineBreak,
        esCut,
        esPaste,
        esUndo,
        esRedo
    };
    TKind Kind;
    TPoint At;
    TPoint To;
    char Byte;
};
void MakeEditStep(TCustomEditControl &Control, const TEditStep &Step);

} // namespace EditTest
