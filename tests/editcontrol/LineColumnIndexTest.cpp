// The column map of long lines against the scan from the line's start: tabs at and
// around the checkpoint boundaries under every tab width, questions in any order, edits
// of the line and lines growing and shrinking across the long-line threshold.

#include "EditControlTestSupport.h"
#include "editcontrol/TLineColumnIndex.h"
#include "textbuffer/TLineList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t Interval = TLineColumnIndex::Interval;
constexpr std::size_t Long = TLineColumnIndex::LongLineBytes;

// Byte columns worth asking about: both sides of every checkpoint boundary, of some
// tabs and of the end.
std::vector<int> ByteColumnsOf(std::string_view Text)
{
    std::vector<int> Columns{1, 2};
    for (std::size_t Boundary = 0; Boundary <= Text.size() + Interval; Boundary += Interval)
        for (int Delta = -2; Delta <= 2; ++Delta)
            Columns.push_back(static_cast<int>(Boundary) + 1 + Delta);
    std::size_t Tabs = 0;
    for (std::size_t Offset = Text.find('\t'); Offset != std::string_view::npos && Tabs < 200;
         Offset = Text.find('\t', Offset + 1), ++Tabs)
        for (int Delta = -1; Delta <= 1; ++Delta)
            Columns.push_back(static_cast<int>(Offset) + 1 + Delta);
    for (int Delta = -1; Delta <= 5; ++Delta)
        Columns.push_back(static_cast<int>(Text.size()) + 1 + Delta);
    std::erase_if(Columns, [](int Column) { return Column < 1; });
    return Columns;
}

// Display columns worth asking about: those of the byte columns, one before and
// inside tabs, and far past the end.
std::vector<int> DisplayColumnsOf(std::string_view Text, int TabWidth)
{
    std::vector<int> Columns;
    for (const int Byte : ByteColumnsOf(Text))
    {
        const int Display = TLineColumnIndex::ScanToDisplay(Text, TabWidth, Byte);
        for (int Delta = -1; Delta <= 3; ++Delta)
            Columns.push_back(Display + Delta);
    }
    Columns.push_back(TLineColumnIndex::ScanToDisplay(Text, TabWidth, static_cast<int>(Text.size()) + 1) + 1000);
    return Columns;
}

// Asks Map about Text in the given order of columns and compares with the scans.
void ExpectSameAsScan(TLineColumnIndex &Map, std::uint64_t Generation, std::string_view Text, int TabWidth,
                      bool Descending, const std::string &Name)
{
    std::vector<int> Bytes = ByteColumnsOf(Text);
    std::vector<int> Displays = DisplayColumnsOf(Text, TabWidth);
    if (Descending)
    {
        std::sort(Bytes.rbegin(), Bytes.rend());
        std::sort(Displays.rbegin(), Displays.rend());
    }
    for (const int Byte : Bytes)
        ASSERT_EQ(Map.ToDisplay(Generation, 0, Text, TabWidth, Byte),
                  TLineColumnIndex::ScanToDisplay(Text, TabWidth, Byte))
            << Name << ", tab width " << TabWidth << ", byte column " << Byte;
    for (const int Display : Displays)
        ASSERT_EQ(Map.ToByte(Generation, 0, Text, TabWidth, Display),
                  TLineColumnIndex::ScanToByte(Text, TabWidth, Display))
            << Name << ", tab width " << TabWidth << ", display column " << Display;
}

std::string WithTabsAt(std::size_t Size, const std::vector<std::size_t> &Offsets)
{
    std::string Text(Size, 'a');
    for (const std::size_t Offset : Offsets)
        Text[Offset] = '\t';
    return Text;
}

TEST(LineColumnIndex, AgreesWithTheScanFromTheLineStart)
{
    std::mt19937 Random(15);
    std::string Scattered(Long + 12345, 'x');
    for (char &Byte : Scattered)
        if (Random() % 7 == 0)
            Byte = '\t';
    struct TCase
    {
        std::string Name;
        std::string Text;
    };
    const std::vector<TCase> Cases = {
        {"tabs on and beside boundaries",
         WithTabsAt(Long + 3, {Interval - 1, Interval, 2 * Interval + 1, 3 * Interval - 1, 3 * Interval,
                               3 * Interval + 1, Long - 1, Long, Long + 2})},
        {"a run of tabs across a boundary",
         WithTabsAt(Long + Interval / 2,
                    {2 * Interval - 3, 2 * Interval - 2, 2 * Interval - 1, 2 * Interval, 2 * Interval + 1})},
        {"size a multiple of the interval, tab last", WithTabsAt(Long, {0, Long - 1})},
        {"no tab", std::string(Long + 1, 'b')},
        {"only tabs", std::string(Long + 5, '\t')},
        {"scattered tabs", Scattered},
        {"short, tabs", WithTabsAt(100, {0, 7, 8, 99})},
    };
    for (const TCase &Case : Cases)
        for (const int TabWidth : {0, 1, 3, 8})
            for (const bool Descending : {false, true})
            {
                TLineColumnIndex Map;
                ExpectSameAsScan(Map, 1, Case.Text, TabWidth, Descending, Case.Name);
                // The checkpoints taken by the first pass answer the second.
                ExpectSameAsScan(Map, 1, Case.Text, TabWidth, !Descending, Case.Name);
            }
}

TEST(LineColumnIndex, TakesCheckpointsOnlyAsFarAsAskedAndKeepsThem)
{
    const std::string Text = WithTabsAt(64 * Interval, {5, 10 * Interval});
    TLineColumnIndex Map;
    EXPECT_EQ(Map.ToDisplay(1, 0, Text, 8, 3), 3);
    EXPECT_LE(Map.GetCheckpointCount(), 1u);
    EXPECT_EQ(Map.ToByte(1, 0, Text, 8, 9), 7);
    EXPECT_LE(Map.GetCheckpointCount(), 2u);
    const int End = Map.ToDisplay(1, 0, Text, 8, static_cast<int>(Text.size()) + 1);
    EXPECT_EQ(End, TLineColumnIndex::ScanToDisplay(Text, 8, static_cast<int>(Text.size()) + 1));
    const std::size_t AllTaken = Map.GetCheckpointCount();
    EXPECT_EQ(AllTaken, 65u);
    EXPECT_EQ(Map.ToByte(1, 0, Text, 8, End - 1), static_cast<int>(Text.size()));
    EXPECT_EQ(Map.GetCheckpointCount(), AllTaken);
    // Another tab width is another map.
    Map.ToDisplay(1, 0, Text, 4, static_cast<int>(Text.size()) + 1);
    EXPECT_EQ(Map.GetCheckpointCount(), 2 * AllTaken);
}

// The line list's generation tells an edited line from the one the checkpoints were
// taken for, also when the new text has the same length.
TEST(LineColumnIndex, EditsAndTheLongLineThresholdThroughTheLineList)
{
    TLineList Lines;
    Lines.Add(WithTabsAt(Long + 100, {Interval + 1}));
    Lines.Add("short");
    TLineColumnIndex Map;
    auto Check = [&](const std::string &Step) {
        ExpectSameAsScan(Map, Lines.GetGeneration(), Lines.Get(0), 8, false, Step);
    };
    Check("loaded");
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> Steps = {
        {"a tab put in front", "\t" + std::string(Lines.Get(0))},
        {"same length, tab moved", WithTabsAt(Long + 101, {3 * Interval + 2})},
        {"shrunk below the threshold", WithTabsAt(Long - 1, {Interval, Long - 2})},
        {"grown across the threshold", WithTabsAt(Long + 1, {Interval, Long - 2})},
        {"shrunk to one tab", "\t"},
        {"grown again", WithTabsAt(Long + 7, {0, Long})},
    };
    // clang-format on
    for (const auto &[Name, Text] : Steps)
    {
        Lines.Put(0, Text);
        Check(Name);
    }
    // A change of another line, then of this one back to an earlier text.
    Lines.Put(1, "other");
    Check("other line changed");
    Lines.Insert(0, WithTabsAt(Long + 7, {1}));
    Check("line inserted above");
}

// The model's column conversions after edits through its own commands.
TEST(LineColumnIndex, TheControlAnswersForTheEditedLongLine)
{
    TCustomEditControl Control;
    EditTest::SetRows(Control, {WithTabsAt(Long + 50, {Interval - 1, 2 * Interval})});
    auto Check = [&](const std::string &Step) {
        const std::string Text(Control.Lines().Get(0));
        for (const int Byte : ByteColumnsOf(Text))
            ASSERT_EQ(Control.BufferToDisplayColumn(1, Byte), TLineColumnIndex::ScanToDisplay(Text, 8, Byte))
                << Step << ", byte column " << Byte;
        for (const int Display : DisplayColumnsOf(Text, 8))
            ASSERT_EQ(Control.DisplayToBufferColumn(1, Display), TLineColumnIndex::ScanToByte(Text, 8, Display))
                << Step << ", display column " << Display;
    };
    Check("loaded");
    Control.SetCaretXY({1, 1});
    Control.ExecuteCommand(ecChar, 'x');
    Check("typed in front");
    Control.SetCaretXY({static_cast<int>(Interval) + 5, 1});
    Control.ExecuteCommand(ecChar, '\t');
    Check("tab typed after the first checkpoint");
    Control.Undo();
    Check("undone");
    Control.SetTabWidth(3);
    const std::string Text(Control.Lines().Get(0));
    EXPECT_EQ(Control.BufferToDisplayColumn(1, static_cast<int>(Text.size()) + 1),
              TLineColumnIndex::ScanToDisplay(Text, 3, static_cast<int>(Text.size()) + 1));
}

} // namespace
