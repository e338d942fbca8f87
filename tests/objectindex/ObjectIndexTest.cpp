/*
 * Checks which lines of a text become index entries and which label each entry gets. Lines qualify
 * when their trimmed text begins with "object" in either case, even as part of a longer word. A
 * table of single lines drives the parameterised test, two further tests pass whole lists to
 * CollectObjectIndex, and the last holds the line test IsObjectLine against a slower reference.
 */
#include "editorsettings/ObjectIndex.h"

#include "platform/CodePage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace
{

// One line and the label expected for it. An empty label is still an entry, unlike a label without
// a value.
struct TLabelCase
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *Name;
    std::string Line;
    std::optional<std::string> Label; // no value: the line gives no entry
};

class ObjectIndexLine : public testing::TestWithParam<TLabelCase>
{
};

TEST_P(ObjectIndexLine, GivesTheExpectedEntry)
{
    const TLabelCase &Case = GetParam();
    TStringList Lines;
    // Gives no entry itself, but moves the tested line to index 1, so an index that is left at 0
    // shows up.
    Lines.Add("; header");
    Lines.Add(Case.Line);
    const std::vector<TObjectIndexEntry> Entries = CollectObjectIndex(Lines);
    if (!Case.Label)
    {
        EXPECT_TRUE(Entries.empty());
        // Case.Label is dereferenced below, which needs a value.
        return;
    }
    // An assertion rather than an expectation, because Entries[0] is read next.
    ASSERT_EQ(Entries.size(), 1u);
    EXPECT_EQ(Entries[0].LineIndex, 1);
    EXPECT_EQ(Entries[0].Label, *Case.Label);
}

// The results fit one pattern: cut the comment, trim the ends, then take what stands between the
// first blank and the next. "Object  Foo" has nothing between its two blanks, so its label is
// empty. A tab does not separate: "Object\tFoo" has no blank and is kept whole, as is "OBJECT"
// alone. In the lookalike case the literal is split because \xd6b would be read as one longer
// escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ObjectIndexLine,
    testing::Values(TLabelCase{"Plain", "Object TankAlpha", "TankAlpha"},
                    TLabelCase{"CommentAfterBlank", "Object Foo ; comment", "Foo"},
                    TLabelCase{"CommentGlued", "Object Foo;comment", "Foo"},
                    TLabelCase{"IndentedBySpaces", "  Object TankAlpha", "TankAlpha"},
                    TLabelCase{"IndentedByTab", "\tObject TankAlpha", "TankAlpha"},
                    TLabelCase{"LongerFirstWord", "ObjectCreationList OCL_Foo", "OCL_Foo"},
                    TLabelCase{"KeywordAlone", "OBJECT", "OBJECT"},
                    TLabelCase{"TabOnlySeparator", "Object\tFoo", "Object\tFoo"},
                    TLabelCase{"TwoSpaces", "Object  Foo", ""}, TLabelCase{"TabThenComment", "Object Foo\t; c", "Foo"},
                    TLabelCase{"IndentedKeyLine", "  Object    = TankAlpha", ""},
                    TLabelCase{"LowerCase", "object foo", "foo"}, TLabelCase{"UpperCase", "OBJECT FOO", "FOO"},
                    TLabelCase{"PluralWord", "Objects are here", "are"},
                    TLabelCase{"ControlBytesTrimmed", "\x01\x1f Object \x02Name\x03", "Name"},
                    TLabelCase{"HighByteAfterPrefix", "Object\xff \xe9t\xe9", "\xe9t\xe9"},
                    TLabelCase{"End", "End", std::nullopt}, TLabelCase{"CommentedOut", "; Object Foo", std::nullopt},
                    TLabelCase{"ShorterThanPrefix", "Objec", std::nullopt},
                    TLabelCase{"AccentedLookalike",
                               "\xd6"
                               "bject Foo",
                               std::nullopt},
                    TLabelCase{"Empty", "", std::nullopt}, TLabelCase{"BlanksOnly", " \t ", std::nullopt}),
    [](const testing::TestParamInfo<TLabelCase> &Info) { return std::string(Info.param.Name); });

TEST(ObjectIndex, EntriesInDocumentOrderWithTheirLineIndexes)
{
    TStringList Lines;
    // Lines without an entry count towards the index as well, the empty one included: "object b ;
    // x" is the fifth line and gets index 4.
    for (const char *Line : {"Object A", "  Speed = 1", "End", "", "object b ; x", "OBJECT", "Objects C"})
        Lines.Add(Line);
    const std::vector<TObjectIndexEntry> Entries = CollectObjectIndex(Lines);
    ASSERT_EQ(Entries.size(), 4u);
    const std::vector<std::pair<int, std::string>> Expected{{0, "A"}, {4, "b"}, {5, "OBJECT"}, {6, "C"}};
    for (std::size_t I = 0; I < Expected.size(); ++I)
    {
        EXPECT_EQ(Entries[I].LineIndex, Expected[I].first) << I;
        EXPECT_EQ(Entries[I].Label, Expected[I].second) << I;
    }
}

TEST(ObjectIndex, EmptyDocumentHasNoEntries)
{
    TStringList Lines;
    EXPECT_TRUE(CollectObjectIndex(Lines).empty());
}

// The prefix test compares six bytes instead of upper-casing each line; it must agree
// with the whole-line upper case on every first byte and on every corpus line.
TEST(ObjectIndex, PrefixTestAgreesWithWholeLineUpperCase)
{
    // The slow form: trim the left side, upper-case the whole line, then test its start. Searching
    // backwards from position 0 can match only there, so the rest of the line is not scanned.
    const auto Reference = [](std::string_view Line) {
        return CodePage::UpperCase(TrimLeftControls(Line)).rfind("OBJECT", 0) == 0;
    };
    // With O or o in front the first two tails complete the word, while "bjec" stays one byte
    // short of the prefix and checks the length limit.
    for (int Byte = 0; Byte < 256; ++Byte)
        for (std::string Tail : {"bject X", "BJECT", "bjec"})
        {
            const std::string Line = std::string(1, static_cast<char>(Byte)) + Tail;
            EXPECT_EQ(IsObjectLine(Line), Reference(Line)) << "first byte " << Byte;
        }

    // Stands after the byte loop, which needs no corpus files.
    TESVOR_REQUIRE_CORPUS();
    long Matches = 0;
    for (const auto &Path : TestSupport::CorpusFiles())
    {
        const std::string Bytes = TestSupport::ReadFileBytes(Path);
        std::size_t Start = 0;
        // The comparison includes the size so that an empty last line is tested too: Start equal
        // to the size gives an empty view, then Start moves one past the size and the loop ends.
        while (Start <= Bytes.size())
        {
            // CR and LF each end a piece, so a CR LF pair yields an extra empty line. That only
            // adds a comparison, as no line numbers are checked here.
            std::size_t End = Bytes.find_first_of(std::string_view("\r\n", 2), Start);
            if (End == std::string::npos)
                End = Bytes.size();
            const std::string_view Line(Bytes.data() + Start, End - Start);
            ASSERT_EQ(IsObjectLine(Line), Reference(Line)) << Path << ": " << Line;
            Matches += IsObjectLine(Line) ? 1 : 0;
            Start = End + 1;
        }
    }
    // Agreement would mean little if the corpus gave no object line at all.
    EXPECT_GT(Matches, 0);
}

} // namespace
