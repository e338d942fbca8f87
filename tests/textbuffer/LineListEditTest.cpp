// Changing the line list: index rules, per-line data, the growth of the record array,
// the NUL after every line, block operations and tab expansion.

#include "LineListTestSupport.h"
#include "textbuffer/TLineList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

using LineListTest::LinesOf;

using LineListTest::Load;

// Out-of-range indexes are included on purpose: the loop runs from -1 to GetCount(), so the empty
// views returned outside the lines must also have a real pointer with a NUL behind it. The ASSERT
// leaves only this helper, and the calling test goes on.
void ExpectNulAfterEveryLine(const TLineList &List)
{
    for (int I = -1; I <= List.GetCount(); ++I)
    {
        // A string_view's size leaves out the NUL, so reading one byte past the view is valid only
        // because the list promises that byte.
        const std::string_view Line = List.Get(I);
        ASSERT_NE(Line.data(), nullptr) << "line " << I;
        EXPECT_EQ(Line.data()[Line.size()], '\0') << "line " << I;
    }
}

// Each row runs one bad call on a fresh three-line list, then checks three things: the index named
// in the error, the untouched lines, and that no change was announced.
TEST(LineListEdit, IndexErrorsNameTheIndexAndChangeNothing)
{
    struct TCase
    {
        const char *Name;
        // The list comes in as a parameter, so the table can be built before the list exists and
        // each row can get its own.
        std::function<void(TLineList &)> Operation;
        int Index;
    };
    // The list holds three lines.
    const std::vector<TCase> Cases = {
        {"Put past the end", [](TLineList &L) { L.Put(4, "x"); }, 4},
        {"Put before the start", [](TLineList &L) { L.Put(-1, "x"); }, -1},
        {"Insert past the end", [](TLineList &L) { L.Insert(4, "x"); }, 4},
        {"Insert before the start", [](TLineList &L) { L.Insert(-1, "x"); }, -1},
        {"Delete at the count", [](TLineList &L) { L.Delete(3); }, 3},
        {"Delete before the start", [](TLineList &L) { L.Delete(-2); }, -2},
        {"PutObject at the count", [](TLineList &L) { L.PutObject(3, nullptr); }, 3},
        {"PutRange at the count", [](TLineList &L) { L.PutRange(3, 7); }, 3},
        {"InsertLines past the end", [](TLineList &L) { L.InsertLines(4, 2); }, 4},
        {"DeleteLines at the count", [](TLineList &L) { L.DeleteLines(3, 1); }, 3},
        {"DeleteLines running past the end", [](TLineList &L) { L.DeleteLines(1, 3); }, 3},
        {"InsertStrings past the end", [](TLineList &L) { L.InsertStrings(5, {"x"}); }, 5},
        {"Exchange with the count", [](TLineList &L) { L.Exchange(0, 3); }, 3},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TLineList List;
        Load(List, "a\nb\nc\n");
        int Notifications = 0;
        // Hooked up after Load, so the notifications of loading are not counted.
        List.OnChanging = [&](TLineList *) { ++Notifications; };
        try
        {
            Case.Operation(List);
            // ADD_FAILURE records the failure without throwing, so the checks below still run and
            // show what the call did to the list.
            ADD_FAILURE() << "no error";
        }
        catch (const ELineList &Error)
        {
            EXPECT_EQ(Error.Message(), "Invalid stringlist index " + std::to_string(Case.Index));
        }
        EXPECT_EQ(LinesOf(List), (Lines{"a", "b", "c"}));
        // Zero means the index was checked before the change was announced. A check made later
        // would send OnChanging for a change that never happens.
        EXPECT_EQ(Notifications, 0);
    }
}

// Reading is lenient where writing is strict: a bad index gives an empty value and no exception.
// Index 1 is the count of this one-line list, the nearest one past the end.
TEST(LineListEdit, ReadsOutsideTheLinesGiveEmptyValues)
{
    TLineList List;
    List.Add("a");
    // The list is handed a pointer to a local object, so it must not delete what PutObject gives
    // it.
    TObject Marker;
    List.PutObject(0, &Marker);
    List.PutRange(0, 42);
    for (const int Index : {-1, 1, 1000})
    {
        EXPECT_TRUE(List.Get(Index).empty());
        EXPECT_EQ(List.GetObject(Index), nullptr);
        EXPECT_EQ(List.GetRange(Index), 0);
        EXPECT_FALSE(List.IsRangeScanned(Index));
        EXPECT_EQ(List.GetExpandedLength(Index), 0);
        EXPECT_EQ(List.ExpandedString(Index), "");
    }
    EXPECT_EQ(List.GetObject(0), &Marker);
    EXPECT_EQ(List.GetRange(0), 42);
    EXPECT_TRUE(List.IsRangeScanned(0));
}

// Every range value is one a highlighter may produce; being scanned is a state of its
// own, which neither the flags nor the text touch.
TEST(LineListEdit, AnyRangeRoundTripsAndScannedIsKeptApart)
{
    TLineList List;
    Load(List, "a\tb\nc\n");
    // Zero, -1 and both extremes are tried because none of them may double as a hidden mark for
    // "not scanned".
    for (const TLineRange Range : {TLineRange{0}, TLineRange{-1}, TLineRange{1}, INTPTR_MIN, INTPTR_MAX})
    {
        List.PutRange(0, Range);
        EXPECT_EQ(List.GetRange(0), Range);
        EXPECT_TRUE(List.IsRangeScanned(0)) << Range;
    }
    EXPECT_FALSE(List.IsRangeScanned(1));
    // The "a" fills column 0, the tab pads to column 8 and "b" makes the length 9.
    EXPECT_EQ(List.GetExpandedLength(0), 9); // sets the tab flags
    List.Put(0, "changed\t");
    EXPECT_TRUE(List.IsRangeScanned(0));
    EXPECT_EQ(List.GetRange(0), INTPTR_MAX);
    // Forgetting drops only the scanned state. The old range value stays readable, as does the
    // text.
    List.ForgetRange(0);
    EXPECT_FALSE(List.IsRangeScanned(0));
    EXPECT_EQ(List.GetRange(0), INTPTR_MAX);
    EXPECT_EQ(List.Get(0), "changed\t");
    List.PutRange(1, -1);
    List.Exchange(0, 1);
    EXPECT_TRUE(List.IsRangeScanned(0));
    EXPECT_EQ(List.GetRange(0), -1);
    EXPECT_FALSE(List.IsRangeScanned(1));
    // With two lines, index 2 is the count. IsRangeScanned would answer false there, but
    // ForgetRange changes state and so throws.
    EXPECT_THROW(List.ForgetRange(2), ELineList);
}

// The list keeps few distinct ranges compactly; many distinct ones, and ones that come
// and go, must keep their values through every move of the lines all the same.
TEST(LineListEdit, RangesKeepTheirValuesHoweverManyDistinctOnesThereAre)
{
    TLineList List;
    // Expected and Scanned are a plain model of the list. Each edit below is made on both sides,
    // and Check compares them line by line, so an edit added here needs its counterpart in the
    // model.
    std::vector<TLineRange> Expected;
    std::vector<bool> Scanned;
    // An ASSERT inside the lambda returns from the lambda only. Step is in the messages to tell
    // which stage went wrong.
    const auto Check = [&](const char *Step) {
        ASSERT_EQ(List.GetCount(), static_cast<int>(Expected.size())) << Step;
        for (int I = 0; I < List.GetCount(); ++I)
        {
            ASSERT_EQ(List.IsRangeScanned(I), Scanned[I]) << Step << ", line " << I;
            ASSERT_EQ(List.GetRange(I), Expected[I]) << Step << ", line " << I;
        }
    };
    const auto Put = [&](int Index, TLineRange Range) {
        List.PutRange(Index, Range);
        Expected[Index] = Range;
        Scanned[Index] = true;
    };
    for (int I = 0; I < 300; ++I)
    {
        List.Add("line");
        Expected.push_back(0);
        Scanned.push_back(false);
    }
    const TLineRange Kept[] = {-1, 0, 1, INTPTR_MIN, INTPTR_MAX, 4};
    for (int I = 0; I < 6; ++I)
        Put(I + 1, Kept[I]);
    // One line through a thousand values, each used once: the old ones must go, the
    // values of the other lines stay.
    for (TLineRange Range = 1000; Range < 2000; ++Range)
        Put(0, Range);
    Check("one line through many values");
    // Only the scanned mark changes in the model; Expected[3] stays 1, since forgetting keeps the
    // value.
    List.ForgetRange(3);
    Scanned[3] = false;
    // Every line its own value.
    for (int I = 10; I < 300; ++I)
        Put(I, static_cast<TLineRange>(I) * 7919 - 5);
    Check("every line its own value");
    List.Insert(5, "x");
    Expected.insert(Expected.begin() + 5, 0);
    Scanned.insert(Scanned.begin() + 5, false);
    List.Delete(20);
    Expected.erase(Expected.begin() + 20);
    Scanned.erase(Scanned.begin() + 20);
    List.Exchange(0, 250);
    std::swap(Expected[0], Expected[250]);
    // Elements of vector<bool> are proxy objects, not bool references, so the class's own static
    // swap is used here.
    std::vector<bool>::swap(Scanned[0], Scanned[250]);
    List.InsertLines(3, 2);
    Expected.insert(Expected.begin() + 3, 2, 0);
    Scanned.insert(Scanned.begin() + 3, 2, false);
    List.DeleteLines(100, 50);
    Expected.erase(Expected.begin() + 100, Expected.begin() + 150);
    Scanned.erase(Scanned.begin() + 100, Scanned.begin() + 150);
    for (int I = 0; I < 400; ++I)
    {
        List.Add("more");
        Expected.push_back(0);
        Scanned.push_back(false);
    }
    Put(600, -7);
    Check("after moves");
    // A line added after Clear must not inherit a range or a scanned mark from the line that had
    // its index before.
    List.Clear();
    List.Add("again");
    EXPECT_FALSE(List.IsRangeScanned(0));
    EXPECT_EQ(List.GetRange(0), 0);
    List.PutRange(0, -3);
    EXPECT_EQ(List.GetRange(0), -3);
}

// Five ways of creating a line are mixed in one list. Lines given a text start with their expanded
// length unknown, while the blank lines of InsertLines start with no flag at all.
TEST(LineListEdit, NewLinesStartUnscannedAndBlocksOfEmptyLinesWithNoFlags)
{
    TLineList List;
    Load(List, "loaded\n");
    List.Add("added");
    List.Insert(0, "inserted");
    List.AddStrings({"block"});
    List.InsertLines(1, 2);
    // inserted, <empty>, <empty>, loaded, added, block
    ASSERT_EQ(List.GetCount(), 6);
    const TLineFlags Unknown{TLineFlag::sfExpandedLengthUnknown};
    for (const int Index : {0, 3, 4, 5})
    {
        EXPECT_EQ(List.GetRange(Index), 0) << Index;
        EXPECT_FALSE(List.IsRangeScanned(Index)) << Index;
        EXPECT_TRUE(List.GetFlags(Index) == Unknown) << Index;
        EXPECT_EQ(List.GetObject(Index), nullptr) << Index;
    }
    for (const int Index : {1, 2})
    {
        EXPECT_EQ(List.GetRange(Index), 0) << Index;
        EXPECT_FALSE(List.IsRangeScanned(Index)) << Index;
        EXPECT_TRUE(List.GetFlags(Index).Empty()) << Index;
        EXPECT_EQ(List.Get(Index), "");
    }
}

TEST(LineListEdit, PutReplacesTextKeepsRangeAndResetsTheTabCache)
{
    TLineList List;
    Load(List, "a\tb\nc\n");
    List.PutRange(0, 5);
    TObject Marker;
    List.PutObject(0, &Marker);
    EXPECT_EQ(List.GetExpandedLength(0), 9);
    EXPECT_TRUE(List.GetFlags(0).Contains(TLineFlag::sfHasTabs));
    // New text makes the cached tab knowledge wrong, so the flags fall back to unknown. The range
    // and the object belong to the line and stay.
    List.Put(0, "plain");
    EXPECT_EQ(List.Get(0), "plain");
    EXPECT_EQ(List.GetRange(0), 5);
    EXPECT_EQ(List.GetObject(0), &Marker);
    EXPECT_TRUE(List.GetFlags(0) == TLineFlags{TLineFlag::sfExpandedLengthUnknown});
    // Asking for the length works it out and records the finding: the unknown flag gives way to
    // sfHasNoTabs.
    EXPECT_EQ(List.GetExpandedLength(0), 5);
    EXPECT_TRUE(List.GetFlags(0) == TLineFlags{TLineFlag::sfHasNoTabs});

    // Put at the count appends.
    List.Put(2, "appended");
    EXPECT_EQ(LinesOf(List), (Lines{"plain", "c", "appended"}));
    TLineList Empty;
    // In an empty list index 0 equals the count, so Put appends here too.
    Empty.Put(0, "first");
    EXPECT_EQ(LinesOf(Empty), (Lines{"first"}));
}

// Get returns a view into the list's own memory, and Put and Insert must cope with such a view as
// their argument. The new text has to be taken over before the old one is released.
TEST(LineListEdit, TextsMayComeFromTheListItself)
{
    TLineList List;
    Load(List, "one\ntwo\nthree\n");
    List.Put(0, List.Get(0));    // a loaded line onto itself
    List.Put(1, List.Get(2));    // across lines
    List.Insert(0, List.Get(1)); // inserting shifts the line viewed
    // The view starts inside the text being replaced: "three" becomes "hree".
    List.Put(3, List.Get(3).substr(1));
    List.Put(3, List.Get(3)); // an edited line onto itself
    EXPECT_EQ(LinesOf(List), (Lines{"three", "one", "three", "hree"}));
    ExpectNulAfterEveryLine(List);
}

TEST(LineListEdit, EveryLineIsFollowedByANulByte)
{
    TLineList List;
    // The length 13 is given because the text holds a zero byte, at which a plain C string would
    // end. The zero right after the LF is swallowed, which leaves the lines a, bb, ccc and dd.
    Load(List, std::string("a\r\nbb\rccc\n\0dd", 13)); // last line has no break
    ExpectNulAfterEveryLine(List);
    // The edits mix replaced, inserted, blank and block-added lines with loaded ones, since each
    // kind must end in a NUL.
    List.Put(1, "edited");
    List.Insert(2, "");
    List.InsertLines(0, 3);
    List.AddStrings({"x", "", "yyyyyyyy"});
    List.Delete(4);
    List.Exchange(0, 5);
    ExpectNulAfterEveryLine(List);
    // A view stays valid while other lines change.
    ASSERT_EQ(List.Get(List.GetCount() - 1), "yyyyyyyy");
    const std::string_view Kept = List.Get(List.GetCount() - 1);
    List.Insert(0, "pushes the records");
    List.DeleteLines(1, 2);
    List.Put(0, "edited");
    EXPECT_EQ(Kept, "yyyyyyyy");
    // The same address, not just the same text, is required: inserting and deleting move the line
    // records but leave the characters where they are.
    EXPECT_EQ(Kept.data(), List.Get(List.GetCount() - 1).data());
}

TEST(LineListEdit, RecordArrayGrowsBySixteenThenByAQuarter)
{
    TLineList List;
    std::vector<int> Capacities;
    for (int I = 0; I < 200; ++I)
    {
        List.Add("x");
        // Notes a capacity only when it differs from the last one, so the vector lists the growth
        // steps and not 200 values.
        if (Capacities.empty() || Capacities.back() != List.GetCapacity())
            Capacities.push_back(List.GetCapacity());
    }
    // Up to 80 the steps are 16. From there a quarter is added, rounded down: 125 / 4 = 31 gives
    // 156, and 195 / 4 = 48 gives 243.
    EXPECT_EQ(Capacities, (std::vector<int>{16, 32, 48, 64, 80, 100, 125, 156, 195, 243}));
    List.Clear();
    // Clear gives the record array back, so the next growth starts again from nothing.
    EXPECT_EQ(List.GetCapacity(), 0);
    List.InsertLines(0, 1000); // grows in the same steps until the block fits
    // After 243 come 303, 378, 472, 590, 737, 921 and 1151, the first capacity that holds 1000
    // lines.
    EXPECT_EQ(List.GetCapacity(), 1151);
    EXPECT_EQ(List.GetCount(), 1000);
}

TEST(LineListEdit, BlockOperationsMoveLinesAsOneBlock)
{
    TLineList List;
    Load(List, "a\nb\nc\nd\n");
    List.InsertStrings(1, {"x", "y"});
    EXPECT_EQ(LinesOf(List), (Lines{"a", "x", "y", "b", "c", "d"}));
    // The second argument is a count: y, b and c at indexes 2 to 4 are removed.
    List.DeleteLines(2, 3);
    EXPECT_EQ(LinesOf(List), (Lines{"a", "x", "d"}));
    // The start may equal the count, in which case the blank lines are appended.
    List.InsertLines(3, 2);
    EXPECT_EQ(LinesOf(List), (Lines{"a", "x", "d", "", ""}));
    List.Exchange(0, 2);
    EXPECT_EQ(LinesOf(List), (Lines{"d", "x", "a", "", ""}));
    // A count of zero and an empty block are allowed and leave the list as it is.
    List.DeleteLines(0, 0);
    List.InsertLines(0, 0);
    List.InsertStrings(0, {});
    EXPECT_EQ(List.GetCount(), 5);
    List.DeleteLines(0, 5);
    EXPECT_EQ(List.GetCount(), 0);
    List.AddStrings({"p", "q"});
    EXPECT_EQ(LinesOf(List), (Lines{"p", "q"}));
}

TEST(LineListEdit, ObjectsFollowTheirLines)
{
    TLineList List;
    List.AddStrings({"a", "b", "c"});
    TObject First, Last;
    List.PutObject(0, &First);
    List.PutObject(2, &Last);
    List.Insert(1, "new");
    List.Exchange(0, 1);
    // Insert made the order a, new, b, c and Exchange turned it into new, a, b, c. The blank line
    // in front now shifts everything by one.
    List.InsertLines(0, 1);
    // <empty>, new, a, b, c
    EXPECT_EQ(List.GetObject(0), nullptr);
    EXPECT_EQ(List.GetObject(1), nullptr);
    EXPECT_EQ(List.GetObject(2), &First);
    EXPECT_EQ(List.GetObject(4), &Last);
    // Deletes "a" together with its object, and moves "c" with Last from index 4 to 3.
    List.Delete(2);
    EXPECT_EQ(List.GetObject(3), &Last);
    for (int I = 0; I < 300; ++I) // growth keeps them and leaves new lines without
        List.Add("more");
    EXPECT_EQ(List.GetObject(3), &Last);
    EXPECT_EQ(List.GetObject(List.GetCount() - 1), nullptr);
}

TEST(LineListEdit, TabsExpandToTheNextMultipleOfTheWidth)
{
    struct TCase
    {
        const char *Text;
        int Width;
        const char *Expanded;
    };
    // A tab always adds at least one space. After 7 characters it adds 1 to reach column 8, but
    // after 8 it adds a full 8 to reach 16. The column counts on from earlier tabs: "ab\tc\t" at
    // width 4 takes 2 and then 3 spaces.
    const std::vector<TCase> Cases = {
        {"", 8, ""},
        {"abc", 8, "abc"},
        {"\t", 8, "        "},
        {"a\tb", 8, "a       b"},
        {"1234567\tx", 8, "1234567 x"},
        {"12345678\tx", 8, "12345678        x"},
        {"\t\t", 4, "        "},
        {"ab\tc\t", 4, "ab  c   "},
        {"a\tb", 1, "a b"},
        {"a\tb", 0, "a b"}, // widths below 1 count as 1
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        TLineList List;
        List.SetTabWidth(Case.Width);
        List.Add(Case.Text);
        EXPECT_EQ(List.ExpandedString(0), Case.Expanded);
        EXPECT_EQ(List.GetExpandedLength(0), static_cast<int>(std::string(Case.Expanded).size()));
        // With one line in the list, the longest line must agree with that line's own length, also
        // when it is 0.
        EXPECT_EQ(List.GetLengthOfLongestLine(), static_cast<int>(std::string(Case.Expanded).size()));
    }
}

TEST(LineListEdit, TabCachesFollowChangesOfWidthAndLines)
{
    TLineList List;
    Load(List, "\tx\nlonger line\n");
    EXPECT_EQ(List.GetTabWidth(), 8);
    EXPECT_EQ(List.GetLengthOfLongestLine(), 11);
    List.SetTabWidth(16);
    EXPECT_EQ(List.GetExpandedLength(0), 17);
    EXPECT_TRUE(List.GetFlags(0).Contains(TLineFlag::sfHasTabs));
    EXPECT_TRUE(List.GetFlags(1).Contains(TLineFlag::sfHasNoTabs));
    EXPECT_EQ(List.GetLengthOfLongestLine(), 17);
    List.Put(0, "");
    EXPECT_EQ(List.GetLengthOfLongestLine(), 11);
    List.Add(std::string(30, 'z'));
    EXPECT_EQ(List.GetLengthOfLongestLine(), 30);
    // Removing the longest line must likewise trigger a new search among those left.
    List.Delete(2);
    EXPECT_EQ(List.GetLengthOfLongestLine(), 11);
    List.Clear();
    EXPECT_EQ(List.GetLengthOfLongestLine(), 0);
}

} // namespace
