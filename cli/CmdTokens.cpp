// tesvor-cli tokens FILE [--keywords KWFILE]: the tokens of every line of FILE as the
// editor window colours them, one per output line: LINE, OFFSET, LENGTH and KIND,
// separated by tabs (LINE 1-based, OFFSET a 0-based byte offset). The range flows from
// each line into the next, from ResetRange before line 1. The dump is a token sink of the
// highlighter, as the painter and the exporter are.
//
// Keywords: KWFILE when given, else Highlight.dat beside the executable when it is
// there, else the built-in END, OBJECT and UPGRADE.

#include "cli/CliCommand.h"
#include "cli/CliHighlighter.h"
#include "highlight/TGeneralHighlighter.h"
#include "textbuffer/TLineList.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace
{

// Collects output and writes it in large blocks.
class TOutput
{
  public:
    ~TOutput() = default;
    void Number(long long Value)
    {
        char Digits[24];
        const auto Result = std::to_chars(Digits, Digits + sizeof(Digits), Value);
        FBuffer.append(Digits, Result.ptr);
    }
    void Text(std::string_view Text) { FBuffer.append(Text); }
    void Char(char C)
    {
        FBuffer += C;
        if (FBuffer.size() >= 1 << 16)
            Flush();
    }
    void Flush()
    {
        const std::string Bytes = std::move(FBuffer);
        FBuffer.clear();
        WriteOut(Bytes);
    }

  private:
    std::string FBuffer;
};

// Writes each token of the line being scanned as one output line.
class TTokenDump final : public TCustomHighlighter::TTokenSink
{
  public:
    TTokenDump(const TGeneralHighlighter &Highlighter, TOutput &Out) : FHighlighter(Highlighter), FOut(Out) {}

    void StartLine(std::string_view Line, int LineNumber)
    {
        FLine = Line.data();
        FLineNumber = LineNumber;
    }
    void Token(std::string_view Text, const THighlighterAttributes *) override
    {
        FOut.Number(FLineNumber);
        FOut.Char('\t');
        FOut.Number(static_cast<long long>(Text.data() - FLine));
        FOut.Char('\t');
        FOut.Number(static_cast<long long>(Text.size()));
        FOut.Char('\t');
        FOut.Text(TokenKindName(FHighlighter.GetTokenKind()));
        FOut.Char('\n');
    }

  private:
    const TGeneralHighlighter &FHighlighter;
    TOutput &FOut;
    const char *FLine = nullptr;
    int FLineNumber = 0;
};

int RunTokens(const TCliArgs &Arguments)
{
    TCliArgs Args = Arguments;
    std::string KeywordFile;
    const bool HasKeywords = TakeOption(Args, "--keywords", KeywordFile);
    ExpectPositional(Args, 1);

    TGeneralHighlighter Highlighter;
    ConfigureToolHighlighter(Highlighter, HasKeywords, KeywordFile);

    TLineList Lines;
    Lines.LoadFromFile(Args[0]);

    TOutput Out;
    TTokenDump Dump(Highlighter, Out);
    Highlighter.ResetRange();
    for (int Index = 0; Index < Lines.GetCount(); ++Index)
    {
        const std::string_view Line = Lines.Get(Index);
        Dump.StartLine(Line, Index + 1);
        Highlighter.SetLine(Line, Index);
        Highlighter.ScanLine(Dump);
    }
    Out.Flush();
    return 0;
}

const TCliRegistrar Registrar{{"tokens", "tokens FILE [--keywords KWFILE]",
                               "print the tokens of every line of FILE: LINE, OFFSET, LENGTH and KIND, tab-separated",
                               RunTokens}};

} // namespace
