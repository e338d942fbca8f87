// The protocol's lines and positions over a document's bytes, and edits at positions.

#include "lsp/TLspTextDocument.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

// A CR directly before an LF forms one break with it; either alone is a break too. So "a\r\r\nb"
// breaks twice, at the lone CR and at the pair. A break at the very end leaves an empty last line,
// and an empty document still has one line.
TEST(LspTextDocument, LinesEndAtLfCrLfAndLoneCr)
{
    const struct
    {
        const char *Name;
        // Bytes with a nul are built with an explicit length, since a plain literal would stop at
        // the nul.
        std::string Bytes;
        std::vector<std::string> Lines;
    } Cases[] = {
        {"empty", "", {""}},
        {"LF", "a\nb", {"a", "b"}},
        {"trailing LF", "a\n", {"a", ""}},
        {"CR LF", "a\r\nb\r\n", {"a", "b", ""}},
        {"lone CR", "a\rb", {"a", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"nul is no break", std::string("a\0b\n", 4), {std::string("a\0b", 3), ""}},
    };
    for (const auto &Case : Cases)
    {
        const TLspTextDocument Document(Case.Bytes);
        std::vector<std::string> Lines;
        for (int Line = 0; Line < Document.LineCount(); ++Line)
            Lines.emplace_back(Document.Line(Line));
        // Compares the whole vector, so a wrong line count fails as well as wrong text.
        EXPECT_EQ(Lines, Case.Lines) << Case.Name;
    }
}

TEST(LspTextDocument, PositionsPastTheEndAreClamped)
{
    // The CR is at offset 2 and the LF at 3, so the first line ends at 2, the second starts at 4
    // and the document ends at 6.
    const TLspTextDocument Document("ab\r\ncd");
    const struct
    {
        // A column too large stops before the line's break, and a line too large gives the
        // document's end. A negative line gives offset 0 whatever its column, and a negative
        // column counts as 0.
        TLspPosition Position;
        std::size_t Offset;
    } Cases[] = {
        {{0, 0}, 0}, {{0, 2}, 2}, {{0, 3}, 2},   {{0, 1000000}, 2}, {{1, 0}, 4},
        {{1, 2}, 6}, {{2, 0}, 6}, {{99, 99}, 6}, {{-1, 5}, 0},      {{1, -3}, 4},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(Document.Offset(Case.Position), Case.Offset) << Case.Position.Line << ":" << Case.Position.Column;
    // Inside the CR LF pair a position is the line's end.
    EXPECT_EQ(Document.Position(3), (TLspPosition{0, 2}));
    EXPECT_EQ(Document.Position(100), (TLspPosition{1, 2}));
}

// Random edits against a plain model that finds offsets by walking the bytes.
TEST(LspTextDocument, RandomEditsMatchAPlainModel)
{
    const auto PlainOffset = [](const std::string &Bytes, TLspPosition Position) {
        int Line = 0;
        std::size_t Pos = 0;
        while (Line < Position.Line && Pos < Bytes.size())
        {
            // A CR counts only when no LF follows it. In a pair the LF does the counting, so the
            // pair adds one line and Pos ends up behind both bytes.
            if (Bytes[Pos] == '\n' || (Bytes[Pos] == '\r' && (Pos + 1 == Bytes.size() || Bytes[Pos + 1] != '\n')))
                ++Line;
            ++Pos;
        }
        // The bytes ran out before the wanted line began, so the position is the document's end.
        if (Line < Position.Line)
            return Bytes.size();
        for (int Column = 0; Column < Position.Column && Pos < Bytes.size() && Bytes[Pos] != '\n' && Bytes[Pos] != '\r';
             ++Column)
            ++Pos;
        return Pos;
    };
    // The fixed seed makes a failing step repeatable.
    std::mt19937 Random(7);
    // Two of the six bytes are break characters, so edits often create, split or join CR LF pairs.
    const std::string Alphabet = "ab\r\n \xE9";
    std::string Model = "Object A\r\n  Draw = X\nEnd\r";
    TLspTextDocument Document(Model);
    for (int Step = 0; Step < 3000; ++Step)
    {
        TLspPosition From{static_cast<int>(Random() % 8), static_cast<int>(Random() % 12)};
        TLspPosition To{static_cast<int>(Random() % 8), static_cast<int>(Random() % 12)};
        std::string Insert;
        for (unsigned Length = Random() % 4; Length > 0; --Length)
            Insert.push_back(Alphabet[Random() % Alphabet.size()]);
        // Both offsets are taken before the model changes. Only they are swapped: Replace gets
        // From and To as drawn, so it has to accept a reversed range.
        std::size_t Start = PlainOffset(Model, From), End = PlainOffset(Model, To);
        if (End < Start)
            std::swap(Start, End);
        Model.replace(Start, End - Start, Insert);
        Document.Replace(From, To, Insert);
        ASSERT_EQ(Document.Bytes(), Model) << "step " << Step;
        if (Model.size() > 200)
        {
            // Keeps the text short enough for the drawn positions to reach much of it. The cut may
            // fall inside a CR LF pair, and Assign must then find the lines anew.
            Model.resize(50);
            Document.Assign(Model);
        }
    }
}

} // namespace
