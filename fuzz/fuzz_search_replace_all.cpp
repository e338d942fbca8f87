// Replace-all of the editor control against a plain replace of each line. Input: one
// byte of options (bit 0 match case, bit 1 whole words, bit 2 backwards), one byte of
// pattern length, one of replacement length, the pattern, the replacement (which may
// hold line breaks), then the document's lines separated by LF. The replace-all over the whole
// document must give the plain result and count, equal the match-by-match run
// (prompted, every answer "replace") in text, caret and selection, and be taken back
// by one undo.

#include "../tests/search/PlainSearch.h"
#include "editcontrol/TCustomEditControl.h"
#include "search/TTextSearch.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{

std::vector<std::string> LinesOf(const TCustomEditControl &Control)
{
    std::vector<std::string> Lines;
    for (int I = 0; I < Control.Lines().GetCount(); ++I)
        Lines.emplace_back(Control.Lines().Get(I));
    return Lines;
}

void Require(bool Condition)
{
    if (!Condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    if (Size < 3)
        return 0;
    const bool MatchCase = (Data[0] & 1) != 0;
    const bool WholeWord = (Data[0] & 2) != 0;
    const bool Backwards = (Data[0] & 4) != 0;
    const std::size_t PatternLength = Data[1] % 8 + 1;
    const std::size_t ReplaceLength = Data[2] % 10;
    if (Size < 3 + PatternLength + ReplaceLength)
        return 0;
    const char *Bytes = reinterpret_cast<const char *>(Data);
    const std::string Pattern(Bytes + 3, PatternLength);
    const std::string Replacement(Bytes + 3 + PatternLength, ReplaceLength);
    const std::string_view Rest(Bytes + 3 + PatternLength + ReplaceLength, Size - 3 - PatternLength - ReplaceLength);

    // The lines as the line list keeps them: no CR, LF or NUL inside.
    std::vector<std::string> Original;
    std::string Current;
    for (char C : Rest)
        if (C == '\n')
        {
            Original.push_back(Current);
            Current.clear();
        }
        else if (C != '\r' && C != '\0')
            Current += C;
    Original.push_back(Current);
    if (Original.size() > 200)
        return 0;

    // The replacement's rows: its line breaks (CR LF, CR or LF) split it. Each
    // replacement brings its own rows, so a CR ending one and an LF starting the next
    // are two breaks, not one.
    std::vector<std::string> ReplacementRows(1);
    for (std::size_t I = 0; I < Replacement.size(); ++I)
        if (Replacement[I] == '\r' || Replacement[I] == '\n')
        {
            if (Replacement[I] == '\r' && I + 1 < Replacement.size() && Replacement[I + 1] == '\n')
                ++I;
            ReplacementRows.emplace_back();
        }
        else
            ReplacementRows.back() += Replacement[I];

    std::vector<std::string> Expected;
    int ExpectedCount = 0;
    for (const std::string &Line : Original)
    {
        std::string Row;
        std::size_t Copied = 0;
        for (int Position : PlainSearch::FindAll(Line, Pattern, MatchCase, WholeWord))
        {
            Row += Line.substr(Copied, static_cast<std::size_t>(Position - 1) - Copied) + ReplacementRows[0];
            for (std::size_t R = 1; R < ReplacementRows.size(); ++R)
            {
                Expected.push_back(Row);
                Row = ReplacementRows[R];
            }
            Copied = static_cast<std::size_t>(Position - 1) + Pattern.size();
            ++ExpectedCount;
        }
        Expected.push_back(Row + Line.substr(Copied));
    }

    TSearchOptions Options = {ssoReplaceAll, ssoEntireScope};
    if (MatchCase)
        Options.Include(ssoMatchCase);
    if (WholeWord)
        Options.Include(ssoWholeWord);
    if (Backwards)
        Options.Include(ssoBackwards);

    TCustomEditControl Fast;
    TCustomEditControl Slow;
    TTextSearch FastEngine;
    TTextSearch SlowEngine;
    Fast.SetSearchEngine(&FastEngine);
    Slow.SetSearchEngine(&SlowEngine);
    for (const std::string &Line : Original)
    {
        Fast.Lines().Add(Line);
        Slow.Lines().Add(Line);
    }
    Slow.OnReplaceText = [](TObject *, const std::string &, const std::string &, int, int, TReplaceAction &Action) {
        Action = TReplaceAction::raReplace;
    };
    TSearchOptions Prompted = Options;
    Prompted.Include(ssoPrompt);

    Require(Fast.SearchReplace(Pattern, Replacement, Options) == ExpectedCount);
    Require(LinesOf(Fast) == Expected);
    Require(Slow.SearchReplace(Pattern, Replacement, Prompted) == ExpectedCount);
    Require(LinesOf(Slow) == Expected);
    Require(Fast.GetCaretXY() == Slow.GetCaretXY());
    Require(Fast.GetBlockBegin() == Slow.GetBlockBegin() && Fast.GetBlockEnd() == Slow.GetBlockEnd());
    Require(Fast.GetTopLine() == Slow.GetTopLine() && Fast.GetLeftChar() == Slow.GetLeftChar());

    Fast.Undo();
    Require(LinesOf(Fast) == Original);
    Require(!Fast.CanUndo());
    Fast.Redo();
    Require(LinesOf(Fast) == Expected);
    return 0;
}
