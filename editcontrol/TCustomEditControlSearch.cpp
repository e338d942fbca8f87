// The search-and-replace driver of the editor control: one search, one replacement or
// one replace-all over the document. It decides the area from the options, the caret
// and the selection, walks the area line by line asking the search engine for each
// line's matches, selects and shows the match it takes, asks OnReplaceText when
// prompting, has the engine replace the match and keeps the line's remaining positions
// right with the line offset. It returns the number of matches taken.
//
// A replace-all without prompting rebuilds each line once (ReplaceLineText: one undo
// entry per changed line, all in the call's undo block) instead of replacing match by
// match, which would move the rest of the line once per match and keep one undo entry
// per match: the time is linear in the text however many matches a line holds. Only
// the last match taken goes the ordinary way, so that the caret, the selection and the
// view end exactly as after match-by-match replacing; the lines before replay the
// view's moves (the caret to the line's start, scrolled into view with centring), which
// are all that a match leaves behind once the next one is taken.
//
// Either way, a replace-all refuses a line whose every match replaced would pass the
// line limit before collecting its matches: they are counted, and no further than one
// past those that fit.

#include "editcontrol/TCustomEditControl.h"

#include "platform/Exceptions.h"
#include "editcontrol/TEditPaintLock.h"
#include "editcontrol/TEditUndoBlock.h"
#include "textbuffer/TextLimits.h"
#include "search/TTextSearchCustom.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

enum class TAreaShape
{
    asStream,
    asLine,
    asColumn
};

// The part of the document one call searches. Start and End are (column, line); an end
// column is exclusive.
struct TSearchArea
{
    TPoint Start;
    TPoint End;
    TAreaShape Shape = TAreaShape::asStream;

    // Whether a match of Length bytes at column Position of Line lies inside the area.
    bool Accepts(int Line, int Position, int Length) const
    {
        switch (Shape)
        {
        case TAreaShape::asStream:
            return !(Line == Start.Y && Position < Start.X) && !(Line == End.Y && Position + Length > End.X);
        case TAreaShape::asLine:
            return true;
        case TAreaShape::asColumn:
            // A column selection without width takes every match of its lines.
            return End.X - Start.X < 1 || (Start.X <= Position && Position + Length <= End.X);
        }
        return true;
    }
};

// The state of one SearchReplace call; nothing of it outlives the call.
class TSearchReplaceCall
{
  public:
    TSearchReplaceCall(TCustomEditControl &Control, TTextSearchCustom &Engine, const std::string &ASearch,
                       const std::string &AReplace, TSearchOptions Options)
        : FControl(Control), FEngine(Engine), FSearch(ASearch), FReplaceText(AReplace), FOptions(Options),
          FBackwards(Options.Contains(ssoBackwards)), FPrompting(Options.Contains(ssoPrompt)),
          FReplace(Options.Contains(ssoReplace)), FReplaceAll(Options.Contains(ssoReplaceAll))
    {
        // Line breaks as the control inserts them: CR LF, CR or LF.
        for (std::size_t I = 0; I < AReplace.size(); ++I)
            if (AReplace[I] == '\r' || AReplace[I] == '\n')
            {
                if (AReplace[I] == '\r' && I + 1 < AReplace.size() && AReplace[I + 1] == '\n')
                    ++I;
                ++FReplaceRows;
                FReplaceLastPieceLength = static_cast<int>(AReplace.size() - I - 1);
            }
    }

    int Run()
    {
        if (!FControl.GetSelAvail())
            FOptions.Exclude(ssoSelectedOnly);
        FindArea();

        FEngine.SetOptions(FOptions);
        FEngine.SetPattern(FSearch);
        FControl.DoOnPaintTransient(TTransientType::ttBefore);
        try
        {
            if (FReplaceAll)
                LockPaint();
            if (FReplaceAll && !FPrompting)
                BeginUndoBlock();
            if (CanRebuildLines())
                RebuildLines();
            else
                LineLoop();
        }
        catch (...)
        {
            // The brackets are closed also on failure; the first failure is the one reported.
            try
            {
                Finish();
            }
            catch (...)
            {
            }
            throw;
        }
        Finish();
        return FCount;
    }

  private:
    void FindArea()
    {
        if (FOptions.Contains(ssoSelectedOnly))
        {
            FArea.Start = FControl.GetBlockBegin();
            FArea.End = FControl.GetBlockEnd();
            switch (FControl.GetSelectionMode())
            {
            case TSelectionMode::smNormal:
                FArea.Shape = TAreaShape::asStream;
                break;
            case TSelectionMode::smLine:
                FArea.Shape = TAreaShape::asLine;
                FArea.Start.X = 1;
                FArea.End.X = FControl.LineLength(FArea.End.Y) + 1;
                break;
            case TSelectionMode::smColumn:
                FArea.Shape = TAreaShape::asColumn;
                if (FArea.Start.X > FArea.End.X)
                    std::swap(FArea.Start.X, FArea.End.X);
                break;
            }
        }
        else
        {
            const int LineCount = FControl.Lines().GetCount();
            FArea.Shape = TAreaShape::asStream;
            FArea.Start = TPoint{1, 1};
            FArea.End = TPoint{FControl.LineLength(LineCount) + 1, LineCount};
            if (!FOptions.Contains(ssoEntireScope))
            {
                if (FBackwards)
                    FArea.End = FControl.GetCaretXY();
                else
                    FArea.Start = FControl.GetCaretXY();
            }
        }
    }

    int FirstLine() const { return FBackwards ? FArea.End.Y : FArea.Start.Y; }
    int LineStep() const { return FBackwards ? -1 : 1; }
    bool InArea(int Line) const { return Line >= FArea.Start.Y && Line <= FArea.End.Y; }

    void LockPaint() { FPaintLock.emplace(FControl); }

    void BeginUndoBlock()
    {
        if (!FUndoBlock)
            FUndoBlock.emplace(FControl);
    }

    // Closing the brackets never throws; the transient handler may.
    void Finish()
    {
        FPaintLock.reset();
        FUndoBlock.reset();
        FControl.DoOnPaintTransient(TTransientType::ttAfter);
    }

    void LineLoop()
    {
        int Line = FirstLine();
        while (InArea(Line))
        {
            int AddedRows = 0;
            if (!SearchLine(Line, AddedRows))
                return;
            Line += FBackwards ? -1 : 1 + AddedRows;
        }
    }

    // Takes the matches of one line in order; false when the call ends. AddedRows: the
    // rows that replacements with line breaks inserted (forward only).
    //
    // A replacement with a line break moves the rest of the line to a new row, after
    // the replacement's last piece; the later matches of the line, the area's last row
    // and its end column follow it there (Row and Offset), so that each match is still
    // replaced where it was found. The algorithm as written would keep them on the
    // match's row and replace at clamped positions instead.
    bool SearchLine(int Line, int &AddedRows)
    {
        const std::string_view Text = FControl.Lines().Get(Line - 1);
        // Taking every match could pass the line's limit: refused before a match is
        // collected or a question asked, as a replace-all by whole lines is.
        if (FReplaceAll && FReplaceRows == 0 && !FControl.GetReadOnly() && EveryMatchWouldPassLimit(Line, Text))
            throw EditedLineTooLongError(Line);
        const int Matches = FEngine.FindAll(Text);
        int Row = Line;
        int Offset = 0;
        for (int K = 0; K < Matches; ++K)
        {
            const int Index = FBackwards ? Matches - 1 - K : K;
            const int Found = FEngine.GetResult(Index);
            const int Position = Found + Offset;
            const int Length = FEngine.GetLength(Index);
            if (!FArea.Accepts(Row, Position, Length))
                continue;
            ++FCount;
            SelectMatch(Row, Position, Length);
            if (!FReplace && !FReplaceAll)
                return false;

            TReplaceAction Action = TReplaceAction::raReplace;
            if (FPrompting && FControl.OnReplaceText)
            {
                Action = FControl.DoOnReplaceText(FSearch, FReplaceText, Row, Position);
                if (Action == TReplaceAction::raCancel)
                    return false;
            }
            if (Action == TReplaceAction::raReplaceAll)
            {
                if (!FReplaceAll)
                {
                    FReplaceAll = true;
                    LockPaint();
                }
                FPrompting = false;
                BeginUndoBlock();
            }
            if (Action == TReplaceAction::raReplace || Action == TReplaceAction::raReplaceAll)
            {
                FEngine.Replace(FReplaceText, &FControl);
                if (!FBackwards && FReplaceRows == 0)
                {
                    // The later matches of the line were found in the text before this
                    // replacement; the area's end keeps pointing at the same character.
                    const int Delta = static_cast<int>(FReplaceText.size()) - Length;
                    FControl.SetCaretX(Position + static_cast<int>(FReplaceText.size()));
                    Offset += Delta;
                    if (FArea.Shape != TAreaShape::asColumn && Row == FArea.End.Y)
                        FArea.End.X += Delta;
                }
                else if (!FBackwards)
                {
                    // The caret already stands after the replacement's last piece.
                    const int NewOffset = FReplaceLastPieceLength + 1 - (Found + Length);
                    if (FArea.Shape != TAreaShape::asColumn && Row == FArea.End.Y)
                        FArea.End.X += NewOffset - Offset;
                    FArea.End.Y += FReplaceRows;
                    Row += FReplaceRows;
                    AddedRows += FReplaceRows;
                    Offset = NewOffset;
                }
            }
            if (!FReplaceAll)
                return false;
        }
        return true;
    }

    void SelectMatch(int Line, int Position, int Length)
    {
        const TPoint MatchEnd{Position + Length, Line};
        FControl.SetBlockBegin(TPoint{Position, Line});
        ShowLine(Line);
        FControl.SetBlockEnd(MatchEnd);
        FControl.SetCaretXY(MatchEnd);
        FControl.SetCaretXY(FBackwards ? FControl.GetBlockBegin() : MatchEnd);
    }

    // The line comes into view, in the middle of the window if it was outside, and the
    // view scrolls back to the first column.
    void ShowLine(int Line)
    {
        FControl.PlaceCaretDirect(TPoint{1, Line});
        FControl.EnsureCursorPosVisibleEx(true);
    }

    // --- Replace-all by whole lines ---------------------------------------------------

    // A replacement with a line break changes the line count, and a read-only control
    // ignores replacements while the caret still moves: both go match by match.
    bool CanRebuildLines() const { return FReplaceAll && !FPrompting && !FControl.GetReadOnly() && FReplaceRows == 0; }

    // The matches the area takes in one line: the engine's positions in ascending order
    // and the index of the one taken last (the rightmost forward, the leftmost
    // backward).
    struct TTakenMatches
    {
        int Line = 0;
        int PatternLength = 0;
        std::vector<int> Found;
        // More matches than the line has room for: the collecting stopped there.
        bool TooLong = false;
    };

    // Whether the area takes every match of Line, whose text is Length bytes long.
    bool AreaTakesWholeLine(int Line, std::size_t Length) const
    {
        switch (FArea.Shape)
        {
        case TAreaShape::asLine:
            return true;
        case TAreaShape::asColumn:
            return false;
        case TAreaShape::asStream:
            break;
        }
        return (Line != FArea.Start.Y || FArea.Start.X <= 1) &&
               (Line != FArea.End.Y || static_cast<std::size_t>(FArea.End.X) > Length);
    }

    // The most matches worth collecting in Line: where every match is taken and each
    // lengthens the line, one more than fit, which is enough to refuse the line.
    int MatchesToCollect(int Line, std::size_t Length) const
    {
        constexpr int All = std::numeric_limits<int>::max();
        if (FReplaceText.size() <= FSearch.size() || !AreaTakesWholeLine(Line, Length))
            return All;
        const std::size_t Room = Length < TextLimits::MaxLineBytes ? TextLimits::MaxLineBytes - Length : 0;
        const std::size_t Fitting = Room / (FReplaceText.size() - FSearch.size());
        return Fitting < static_cast<std::size_t>(All) ? static_cast<int>(Fitting) + 1 : All;
    }

    // Whether replacing every match of Line, whose text is Text, with a replacement
    // without a line break would make it longer than a line may be. The matches are
    // counted, not kept, and no further than one past those that fit.
    bool EveryMatchWouldPassLimit(int Line, std::string_view Text) const
    {
        const int Limit = MatchesToCollect(Line, Text.size());
        return Limit != std::numeric_limits<int>::max() && Text.size() / FSearch.size() >= std::size_t(Limit) &&
               FEngine.CountUpTo(Text, Limit) >= Limit;
    }

    // False when the area takes no match of Line.
    bool TakeMatches(int Line, TTakenMatches &Out)
    {
        const std::string_view Text = FControl.Lines().Get(Line - 1);
        const int Limit = MatchesToCollect(Line, Text.size());
        // The refusal comes when the line is rebuilt, as for any line that passes. A line
        // long enough to pass has its matches counted first, so that none is kept.
        Out.Line = Line;
        Out.Found.clear();
        Out.TooLong = EveryMatchWouldPassLimit(Line, Text);
        if (Out.TooLong)
            return true;
        const int Matches = FEngine.FindAllUpTo(Text, Limit);
        if (Matches == 0)
            return false;
        // In a forward search the area's last line moves the area's end with each
        // replacement, which keeps it at the same character of the original text.
        const bool EndMoves = !FBackwards && FArea.Shape != TAreaShape::asColumn && Line == FArea.End.Y;
        const int ReplaceLength = static_cast<int>(FReplaceText.size());
        Out.Line = Line;
        Out.PatternLength = FEngine.GetLength(0);
        Out.Found.clear();
        int Offset = 0;
        for (int K = 0; K < Matches; ++K)
        {
            const int Index = FBackwards ? Matches - 1 - K : K;
            const int Found = FEngine.GetResult(Index);
            const int Length = FEngine.GetLength(Index);
            TSearchArea Area = FArea;
            if (EndMoves)
                Area.End.X += Offset;
            if (!Area.Accepts(Line, Found + Offset, Length))
                continue;
            Out.Found.push_back(Found);
            if (!FBackwards)
                Offset += ReplaceLength - Length;
        }
        if (FBackwards)
            std::reverse(Out.Found.begin(), Out.Found.end());
        return !Out.Found.empty();
    }

    // The line with its taken matches replaced, all but the one at Skip (none when Skip
    // is past the end). Raises ETextLimit, before anything changes, when the line would
    // pass the limit.
    std::string RebuiltText(const TTakenMatches &Taken, std::size_t Skip) const
    {
        if (Taken.TooLong)
            throw EditedLineTooLongError(Taken.Line);
        const std::string_view Text = FControl.Lines().Get(Taken.Line - 1);
        const auto PatternLength = static_cast<std::size_t>(Taken.PatternLength);
        const std::size_t Replaced = Taken.Found.size() - (Skip < Taken.Found.size() ? 1 : 0);
        const std::size_t Length = Text.size() - Replaced * PatternLength + Replaced * FReplaceText.size();
        CheckEditedLineLength(Length, Taken.Line);
        std::string Result;
        Result.reserve(Length);
        std::size_t Copied = 0;
        for (std::size_t K = 0; K < Taken.Found.size(); ++K)
        {
            if (K == Skip)
                continue;
            const auto Start = static_cast<std::size_t>(Taken.Found[K] - 1);
            Result.append(Text.substr(Copied, Start - Copied));
            Result.append(FReplaceText);
            Copied = Start + PatternLength;
        }
        Result.append(Text.substr(Copied));
        return Result;
    }

    void CommitLine(const TTakenMatches &Taken)
    {
        const std::string Text = RebuiltText(Taken, Taken.Found.size());
        FCount += static_cast<int>(Taken.Found.size());
        ShowLine(Taken.Line);
        FControl.ReplaceLineText(Taken.Line - 1, Text);
    }

    // The last line with a match: every match but the last taken is replaced in one
    // rebuild, and the last goes the ordinary way, so that the caret, the selection and
    // the view end as after replacing match by match.
    void FinishLastLine(const TTakenMatches &Taken)
    {
        if (Taken.TooLong)
            throw EditedLineTooLongError(Taken.Line);
        const std::size_t LastTaken = FBackwards ? 0 : Taken.Found.size() - 1;
        const int Found = Taken.Found[LastTaken];
        const int ReplaceLength = static_cast<int>(FReplaceText.size());
        // Forward, the replacements before it moved it; backward, they all lie after it.
        const int Position =
            FBackwards ? Found : Found + static_cast<int>(LastTaken) * (ReplaceLength - Taken.PatternLength);
        if (Taken.Found.size() > 1)
        {
            const std::string Text = RebuiltText(Taken, LastTaken);
            FCount += static_cast<int>(Taken.Found.size()) - 1;
            ShowLine(Taken.Line);
            FControl.ReplaceLineText(Taken.Line - 1, Text);
        }
        ++FCount;
        SelectMatch(Taken.Line, Position, Taken.PatternLength);
        FEngine.Replace(FReplaceText, &FControl);
        if (!FBackwards)
            FControl.SetCaretX(Position + ReplaceLength);
    }

    void RebuildLines()
    {
        // Each line with a match is committed when the next one is found, so the last
        // one is known when the walk ends.
        TTakenMatches Pending;
        TTakenMatches Next;
        bool HavePending = false;
        for (int Line = FirstLine(); InArea(Line); Line += LineStep())
        {
            if (!TakeMatches(Line, Next))
                continue;
            if (HavePending)
                CommitLine(Pending);
            std::swap(Pending, Next);
            HavePending = true;
        }
        if (HavePending)
            FinishLastLine(Pending);
    }

    TCustomEditControl &FControl;
    TTextSearchCustom &FEngine;
    const std::string &FSearch;
    const std::string &FReplaceText;
    TSearchOptions FOptions;
    bool FBackwards;
    bool FPrompting;
    bool FReplace;
    bool FReplaceAll;
    int FReplaceRows = 0;            // line breaks in the replacement
    int FReplaceLastPieceLength = 0; // bytes after its last line break
    TSearchArea FArea;
    int FCount = 0;
    std::optional<TEditPaintLock> FPaintLock;
    std::optional<TEditUndoBlock> FUndoBlock;
};

} // namespace

int TCustomEditControl::SearchReplace(const std::string &ASearch, const std::string &AReplace, TSearchOptions AOptions)
{
    TTextSearchCustom *Engine = GetSearchEngine();
    if (Engine == nullptr)
        throw EEditControlError("No search engine has been assigned");
    if (ASearch.empty())
        return 0;
    return TSearchReplaceCall(*this, *Engine, ASearch, AReplace, AOptions).Run();
}
