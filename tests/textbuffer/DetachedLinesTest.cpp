// Lines taken out of the line list with their texts and put back: the text round trip
// (read from a file or given later), what the lines carry back, the notifications, and
// texts that outlive the file block they were read into.

#include "LineListTestSupport.h"
#include "textbuffer/TLineList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

using LineListTest::LinesOf;
using LineListTest::Load;

Lines TextsOf(const TDetachedLines &Detached)
{
    Lines Result;
    for (int I = 0; I < Detached.Count(); ++I)
        Result.emplace_back(Detached.Text(I));
    return Result;
}

// Six lines read from a file, two of them given new text since (so the list holds both
// kinds of text), one empty and one with a tab.
void Prepare(TLineList &List)
{
    Load(List, "Object A\r\n\tSide = USA\r\n\r\nEnd\r\nObject B\r\nEnd\r\n");
    List.Put(1, "\tSide = China");
    List.Put(4, "Object B2");
}

TEST(DetachedLines, LinesLeaveAndComeBackWithTheirOwnTexts)
{
    struct TCase
    {
        int Index;
        int Count;
        int InsertAt; // in the list without the detached lines
    };
    const std::vector<TCase> Cases = {
        {0, 6, 0}, {1, 3, 1}, {2, 1, 2}, {0, 2, 4}, {4, 2, 0}, {3, 3, 1},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Index << "+" << Case.Count << " back at " << Case.InsertAt);
        TLineList List;
        Prepare(List);
        List.PutRange(Case.Index, 5);
        List.PutObject(Case.Index, reinterpret_cast<TObject *>(&List));
        const Lines Original = LinesOf(List);
        std::vector<const char *> Storage;
        for (int I = Case.Index; I < Case.Index + Case.Count; ++I)
            Storage.push_back(List.Get(I).data());

        TDetachedLines Detached;
        List.DetachLines(Case.Index, Case.Count, Detached);
        Lines Left = Original;
        Left.erase(Left.begin() + Case.Index, Left.begin() + Case.Index + Case.Count);
        EXPECT_EQ(LinesOf(List), Left);
        EXPECT_EQ(TextsOf(Detached), Lines(Original.begin() + Case.Index, Original.begin() + Case.Index + Case.Count));

        // A tab width changed meanwhile must not leave a stale expanded length.
        List.SetTabWidth(4);
        List.InsertDetached(Case.InsertAt, Detached);
        EXPECT_TRUE(Detached.Empty());
        Lines Back = Left;
        Back.insert(Back.begin() + Case.InsertAt, Original.begin() + Case.Index,
                    Original.begin() + Case.Index + Case.Count);
        ASSERT_EQ(LinesOf(List), Back);
        for (int I = 0; I < Case.Count; ++I)
        {
            const int Row = Case.InsertAt + I;
            const std::string_view Text = List.Get(Row);
            if (!Text.empty())
            {
                EXPECT_EQ(Text.data(), Storage[static_cast<std::size_t>(I)]) << "row " << Row << " was copied";
            }
            EXPECT_EQ(Text.data()[Text.size()], '\0');
            EXPECT_FALSE(List.IsRangeScanned(Row));
            EXPECT_EQ(List.GetRange(Row), 0);
            EXPECT_EQ(List.GetObject(Row), nullptr);
            EXPECT_EQ(List.GetExpandedLength(Row), Text.substr(0, 1) == "\t" ? 4 + static_cast<int>(Text.size()) - 1
                                                                             : static_cast<int>(Text.size()));
        }
        // The texts are the list's again: changing and deleting them frees each once.
        List.Put(Case.InsertAt, "changed");
        List.DeleteLines(Case.InsertAt, Case.Count);
    }
}

TEST(DetachedLines, NotificationsAreThoseOfTheBlockOperations)
{
    TLineList List;
    Prepare(List);
    std::vector<std::string> Log;
    List.OnChanging = [&](TLineList *) { Log.push_back("changing"); };
    List.OnChanged = [&](TLineList *) { Log.push_back("changed"); };
    List.OnDeleted = [&](int Index) { Log.push_back("deleted " + std::to_string(Index)); };
    List.OnAdded = [&](int Index, std::string_view Text) {
        Log.push_back("added " + std::to_string(Index) + " '" + std::string(Text) + "'");
    };
    const auto Generation = List.GetGeneration();
    TDetachedLines Detached;
    List.DetachLines(1, 3, Detached);
    EXPECT_GT(List.GetGeneration(), Generation);
    const auto Detached1 = List.GetGeneration();
    List.InsertDetached(3, Detached);
    EXPECT_GT(List.GetGeneration(), Detached1);
    EXPECT_EQ(Log, (std::vector<std::string>{"changing", "deleted 1", "changed", "changing", "added 3 ''", "changed"}));

    // Index rules as for the plain forms, with nothing changed; an empty detach empties Out.
    const Lines Before = LinesOf(List);
    Log.clear();
    EXPECT_THROW(List.DetachLines(5, 2, Detached), ELineList);
    EXPECT_THROW(List.DetachLines(-1, 1, Detached), ELineList);
    List.DetachLines(0, 1, Detached);
    EXPECT_THROW(List.InsertDetached(7, Detached), ELineList);
    EXPECT_EQ(Detached.Count(), 1);
    List.InsertDetached(0, Detached);
    EXPECT_EQ(LinesOf(List), Before);
    List.DetachLines(2, 0, Detached);
    EXPECT_TRUE(Detached.Empty());
}

TEST(DetachedLines, TextsOutliveTheFileBlockTheyWereReadInto)
{
    const Lines A = {"Object A", "\tSide = USA", "", "End", "Object B", "End"};
    // Kept after the list was emptied, then put back into the empty list.
    {
        TLineList List;
        Prepare(List);
        List.Put(1, "\tSide = USA");
        List.Put(4, "Object B");
        TDetachedLines Detached;
        List.DetachLines(0, 6, Detached);
        List.Clear();
        EXPECT_EQ(TextsOf(Detached), A);
        List.InsertDetached(0, Detached);
        EXPECT_EQ(LinesOf(List), A);
        List.Clear();
    }
    // Put back into a list that has read another file since.
    {
        TLineList List;
        Load(List, "Object A\n\tSide = USA\n\nEnd\nObject B\nEnd\n");
        TDetachedLines Detached;
        List.DetachLines(3, 3, Detached);
        Load(List, "x\ny\n");
        List.InsertDetached(1, Detached);
        EXPECT_EQ(LinesOf(List), (Lines{"x", "End", "Object B", "End", "y"}));
        Load(List, "z\n"); // frees the second file's block; the copies went with the lines
        EXPECT_EQ(LinesOf(List), Lines{"z"});
    }
    // Outliving the list itself.
    TDetachedLines Kept;
    {
        TLineList List;
        Load(List, "one\ntwo\nthree\n");
        List.DetachLines(1, 2, Kept);
    }
    EXPECT_EQ(TextsOf(Kept), (Lines{"two", "three"}));
    TDetachedLines Moved = std::move(Kept);
    EXPECT_TRUE(Kept.Empty());
    Moved.DropLast();
    EXPECT_EQ(TextsOf(Moved), Lines{"two"});
}

} // namespace
