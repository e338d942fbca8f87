// Fuzzes the general tokenizer under every combination of its settings. The first byte
// picks the comment forms (5 bits), the string delimiter and '#' preprocessor lines;
// the second byte is the starting range; the rest is a document whose lines are
// separated by NUL bytes (lines may hold CR and LF, which the tokenizer also meets).
// Each line must be covered by non-empty, gapless tokens up to its end, each with an
// attribute; GetEol must be reached; the range left must be one a scan produces.

#include "highlight/TGeneralHighlighter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    if (Size < 2)
        return 0;
    static TGeneralHighlighter Highlighter;
    const std::uint8_t Settings = Data[0];
    Highlighter.SetComments(TCommentStyles::FromBits(static_cast<std::uint8_t>(Settings & 0x1F)));
    Highlighter.SetStringDelim((Settings & 0x20) != 0 ? sdDoubleQuote : sdSingleQuote);
    Highlighter.SetDetectPreprocessor((Settings & 0x40) != 0);
    Highlighter.SetRange(static_cast<TCustomHighlighter::TRange>(static_cast<std::int8_t>(Data[1])));

    const std::string Document(reinterpret_cast<const char *>(Data + 2), Size - 2);
    std::size_t Start = 0;
    for (;;)
    {
        std::size_t End = Document.find('\0', Start);
        if (End == std::string::npos)
            End = Document.size();
        const std::string Line = Document.substr(Start, End - Start); // its own NUL after the end
        Highlighter.SetLine(Line, 0);
        std::size_t Covered = 0;
        std::size_t Tokens = 0;
        while (!Highlighter.GetEol())
        {
            Check(++Tokens <= Line.size());
            Check(static_cast<std::size_t>(Highlighter.GetTokenPos()) == Covered);
            const std::string Token = Highlighter.GetToken();
            Check(!Token.empty());
            Check(Line.compare(Covered, Token.size(), Token) == 0);
            Check(Highlighter.GetTokenAttribute() != nullptr);
            Covered += Token.size();
            Highlighter.Next();
        }
        Check(Covered == Line.size());
        Check(Highlighter.GetTokenAttribute() == nullptr);
        const auto Range = Highlighter.GetRange();
        Check(Range >= 1 && Range <= 4);
        if (End == Document.size())
            break;
        Start = End + 1;
    }
    return 0;
}
