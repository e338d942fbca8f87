// The document on its own, watched by recording observers in place of views: what each
// primitive edit tells the observers, the edit brackets around it, changes made to the
// line list from outside, undo and redo with the states they give back, the modified
// state and the bookmarks.

#include "editcontrol/TEditDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Column first, then row, both counted from 1: "(3,2)" is the third column of the second row.
std::string PointText(TPoint P)
{
    return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
}

// Writes down every call of the document, one entry per call.
class TChangeLog final : public TEditDocumentObserver
{
  public:
    std::vector<std::string> Events;

    void DocumentEditBegin() noexcept override { Events.emplace_back("begin"); }
    void DocumentEditEnd() noexcept override { Events.emplace_back("end"); }
    void DocumentChanged(const TEditDocumentChange &Change) override
    {
        // Indexed by the numeric value of Change.Kind, so the names must stay in the order of its
        // enumerators.
        static const char *const Kinds[] = {"edit", "outside", "cleared", "repaint"};
        std::string Entry = Kinds[static_cast<int>(Change.Kind)];
        Entry += " " + PointText(Change.Begin) + PointText(Change.OldEnd) + "->" + PointText(Change.NewEnd);
        if (Change.AllRows)
            Entry += " all";
        // A change without a source gets no suffix. While Editor is unset, a change with a source
        // reads "by another", so an entry without a suffix proves that the source was null.
        if (Change.Source)
            Entry += Change.Source == Editor ? " by editor" : " by another";
        Events.push_back(Entry);
    }
    void DocumentRowsChanged(TLineNumber First, TLineNumber Last, bool AllRows) override
    {
        Events.push_back("rows " + std::to_string(First) + "-" + std::to_string(Last) + (AllRows ? " all" : ""));
    }

    // The observer taken as the editing view in the entries.
    const TEditDocumentObserver *Editor = nullptr;
};

// Appends without clearing, so it expects an empty document. The tests call it before adding
// observers, which keeps the loading out of their logs.
void SetRows(TEditDocument &Document, const std::vector<std::string> &Rows)
{
    for (const std::string &Row : Rows)
        Document.Lines().Add(Row);
}

std::string Joined(const TEditDocument &Document)
{
    std::string Result;
    for (int Index = 0; Index < Document.LineCount(); ++Index)
        Result += (Index > 0 ? "|" : "") + std::string(Document.Lines().Get(Index));
    return Result;
}

// Caret and both block ends on the same point: a state with nothing selected.
TEditSelectionState CaretAt(TPoint P)
{
    return TEditSelectionState{P, P, P, TSelectionMode::smNormal};
}

// One recorded edit made by Editor, as a view makes it: an edit bracket around an undo step.
template <typename TEdit> void EditAs(TEditDocument &Document, const TEditDocumentObserver &Editor, TEdit Edit)
{
    // The undo step lies inside the edit bracket and is closed first. The caret states are fixed
    // at (1,1), so a test that checks the states given back by undo has to open its own step.
    Document.BeginEdit(&Editor);
    Document.BeginStep(false, CaretAt(TPoint{1, 1}));
    Edit();
    Document.EndStep(CaretAt(TPoint{1, 1}));
    Document.EndEdit();
}

} // namespace

// Runs each edit on "alpha|beta|gamma" with two observers, one of them the source of the edit. An
// entry reads old begin, old end, new end: "X\r\nY" put in at (3,2) ends behind the Y at (2,3),
// and carries "all" because the rows below move. Swapped ends are reported in text order, and
// (40,9) is brought back to (6,3), just behind "gamma".
TEST(EditDocument, EachPrimitiveEditTellsTheOtherObserversWhereTheTextMoved)
{
    struct TCase
    {
        const char *Name;
        void (*Edit)(TEditDocument &);
        const char *Text;
        // The expected entry without its " by editor" suffix, which is the same for all cases and
        // is added in the loop.
        const char *Change;
    };
    // clang-format off
    const TCase Cases[] = {
        {"insert in a row", [](TEditDocument &D) { D.InsertText({3, 2}, "XY"); },
         "alpha|beXYta|gamma", "edit (3,2)(3,2)->(5,2)"},
        {"insert a line break", [](TEditDocument &D) { D.InsertText({3, 2}, "X\r\nY"); },
         "alpha|beX|Yta|gamma", "edit (3,2)(3,2)->(2,3) all"},
        {"delete in a row", [](TEditDocument &D) { D.DeleteText({2, 1}, {5, 1}); },
         "aa|beta|gamma", "edit (2,1)(5,1)->(2,1)"},
        {"delete across rows, ends swapped", [](TEditDocument &D) { D.DeleteText({3, 3}, {4, 1}); },
         "alpmma", "edit (4,1)(3,3)->(4,1) all"},
        {"replace a row", [](TEditDocument &D) { D.ReplaceLine(2, "B"); },
         "alpha|B|gamma", "edit (1,2)(1,2)->(1,2)"},
        {"insert clamped to the text", [](TEditDocument &D) { D.InsertText({40, 9}, "!"); },
         "alpha|beta|gamma!", "edit (6,3)(6,3)->(7,3)"},
    };
    // clang-format on
    for (const TCase &Case : Cases)
    {
        // A new document for each case, since the positions in the table count on the three
        // starting rows.
        TEditDocument Document;
        SetRows(Document, {"alpha", "beta", "gamma"});
        TChangeLog Editor;
        TChangeLog Other;
        // Both logs compare against the same observer, so the same change gives the same entry in
        // each.
        Editor.Editor = Other.Editor = &Editor;
        Document.AddObserver(Editor);
        Document.AddObserver(Other);

        EditAs(Document, Editor, [&] { Case.Edit(Document); });
        EXPECT_EQ(Joined(Document), Case.Text) << Case.Name;
        const std::string Change = std::string(Case.Change) + " by editor";
        // The other observer sees the bracket open and close around the change; the
        // editing one hears of the change only, not of its own bracket.
        EXPECT_EQ(Other.Events, (std::vector<std::string>{"begin", Change, "end"})) << Case.Name;
        EXPECT_EQ(Editor.Events, std::vector<std::string>{Change}) << Case.Name;
    }
}

// When the editing view is the only observer, it is told through DocumentRowsChanged and not
// DocumentChanged, with no begin or end entries. Each edit in the bracket reports by itself: the
// "!" touches row 1 alone, while "new\n" splits row 2 and gives rows 2 to 3 with "all".
TEST(EditDocument, ASoleEditingObserverGetsOnlyTheRowsThatChanged)
{
    TEditDocument Document;
    SetRows(Document, {"one", "two"});
    TChangeLog Editor;
    Editor.Editor = &Editor;
    Document.AddObserver(Editor);

    EditAs(Document, Editor, [&] {
        Document.InsertText({4, 1}, "!");
        Document.InsertText({1, 2}, "new\n");
    });
    EXPECT_EQ(Joined(Document), "one!|new|two");
    EXPECT_EQ(Editor.Events, (std::vector<std::string>{"rows 1-1", "rows 2-3 all"}));

    // A second observer turns the short form off for both.
    TChangeLog Second;
    Document.AddObserver(Second);
    Editor.Events.clear();
    // Takes out row 1 together with its line break, so the old end is the start of row 2 and the
    // rows below move up.
    EditAs(Document, Editor, [&] { Document.DeleteText({1, 1}, {1, 2}); });
    EXPECT_EQ(Editor.Events, (std::vector<std::string>{"edit (1,1)(1,2)->(1,1) all by editor"}));
    // The begin, the change and the end.
    EXPECT_EQ(Second.Events.size(), 3U);
}

TEST(EditDocument, ChangesFromOutsideAreBracketedWithoutASourceAndEmptyTheHistory)
{
    TEditDocument Document;
    SetRows(Document, {"a", "b", "c"});
    TChangeLog Editor;
    TChangeLog Watcher;
    Document.AddObserver(Editor);
    Document.AddObserver(Watcher);
    EditAs(Document, Editor, [&] { Document.InsertText({2, 1}, "x"); });
    ASSERT_TRUE(Document.CanUndo());
    ASSERT_TRUE(Document.Modified());
    // Drops the entries of the recorded edit, so that the next comparison holds the outside change
    // alone.
    Watcher.Events.clear();

    // The line list counts from 0 and the entries from 1, so index 1 is reported as row 2.
    Document.Lines().Insert(1, "new");
    EXPECT_EQ(Watcher.Events, (std::vector<std::string>{"begin", "outside (1,2)(1,2)->(1,2) all", "end"}));
    EXPECT_FALSE(Document.CanUndo()) << "the recorded step no longer fits the text";
    EXPECT_TRUE(Document.Modified()) << "the modified state is kept";

    struct TCase
    {
        const char *Name;
        void (*Change)(TLineList &);
        const char *Event;
    };
    // The cases run in this order on one document, each on the rows the last one left:
    // "ax|new|b|c" has its third row put, then loses its first row, and is then cleared, which the
    // line count of 0 after the loop relies on.
    const TCase Cases[] = {
        {"put", [](TLineList &L) { L.Put(2, "B"); }, "outside (1,3)(1,3)->(1,3)"},
        {"delete", [](TLineList &L) { L.Delete(0); }, "outside (1,1)(1,1)->(1,1) all"},
        {"clear", [](TLineList &L) { L.Clear(); }, "cleared (1,1)(1,1)->(1,1) all"},
    };
    for (const TCase &Case : Cases)
    {
        Watcher.Events.clear();
        Case.Change(Document.Lines());
        EXPECT_EQ(Watcher.Events, (std::vector<std::string>{"begin", Case.Event, "end"})) << Case.Name;
    }
    EXPECT_EQ(Document.LineCount(), 0);
}

TEST(EditDocument, UndoAndRedoGiveBackTheRecordedStatesAndTheModifiedState)
{
    TEditDocument Document;
    SetRows(Document, {"first", "second"});
    TChangeLog Editor;
    TChangeLog Other;
    Other.Editor = &Editor;
    Document.AddObserver(Editor);
    Document.AddObserver(Other);
    // Adding rows through the line list has not made the document modified; the check after the
    // undo depends on this starting point.
    EXPECT_FALSE(Document.Modified());

    // A column selection whose caret differs from its block begin, so that the checks after the
    // undo can tell the fields apart and see that the mode came back too.
    const TEditSelectionState Before{TPoint{3, 1}, TPoint{2, 1}, TPoint{3, 1}, TSelectionMode::smColumn};
    const TEditSelectionState After = CaretAt(TPoint{1, 3});
    Document.BeginEdit(&Editor);
    Document.BeginStep(false, Before);
    // Two changes in one step: the "i" of "first" goes, then "x" becomes a row of its own above
    // "second". A single undo must take back both.
    Document.DeleteText({2, 1}, {3, 1});
    Document.InsertText({1, 2}, "x\r\n");
    Document.EndStep(After);
    Document.EndEdit();
    EXPECT_EQ(Joined(Document), "frst|x|second");
    EXPECT_TRUE(Document.Modified());

    Other.Events.clear();
    // Filled by reference in Undo and Redo; it must still be empty after an undo in which nothing
    // failed.
    std::exception_ptr Failure;
    Document.BeginEdit(&Editor);
    const TEditUndoGroup &Undone = Document.Undo(CaretAt(TPoint{1, 1}), Failure);
    Document.EndEdit();
    EXPECT_FALSE(Failure);
    EXPECT_EQ(Joined(Document), "first|second");
    EXPECT_EQ(PointText(Undone.Before.Caret), "(3,1)");
    EXPECT_EQ(PointText(Undone.Before.BlockBegin), "(2,1)");
    EXPECT_EQ(Undone.Before.Mode, TSelectionMode::smColumn);
    EXPECT_FALSE(Document.Modified()) << "back at the unmodified text";
    // The changes are taken back last first.
    EXPECT_EQ(Other.Events, (std::vector<std::string>{"begin", "edit (1,2)(1,3)->(1,2) all by editor",
                                                      "edit (2,1)(2,1)->(3,1) by editor", "end"}));
    ASSERT_TRUE(Document.CanRedo());

    Document.BeginEdit(&Editor);
    const TEditUndoGroup &Redone = Document.Redo(Failure);
    Document.EndEdit();
    EXPECT_EQ(Joined(Document), "frst|x|second");
    // The redo gives back the state passed to EndStep, not the one handed to Undo.
    EXPECT_EQ(PointText(Redone.After.Caret), "(1,3)");
    EXPECT_TRUE(Document.Modified());

    // Marked unmodified here: the undo now leaves the text modified.
    Document.SetModified(false);
    Document.BeginEdit(&Editor);
    Document.Undo(CaretAt(TPoint{1, 1}), Failure);
    Document.EndEdit();
    EXPECT_TRUE(Document.Modified());
}

TEST(EditDocument, BookmarksFollowTheirRowsAndAskForTheirRowsToBePainted)
{
    TEditDocument Document;
    SetRows(Document, {"r1", "r2", "r3", "r4"});
    TChangeLog Watcher;
    Document.AddObserver(Watcher);

    Document.SetBookmark(1, TPoint{2, 3});
    Document.SetBookmark(2, TPoint{1, 4});
    EXPECT_EQ(Watcher.Events, (std::vector<std::string>{"repaint (1,3)(1,3)->(1,3)", "repaint (1,4)(1,4)->(1,4)"}));
    Document.SetBookmark(1, TPoint{1, 1}); // moved: both rows painted again
    EXPECT_EQ(Watcher.Events.back(), "repaint (1,1)(1,1)->(1,1)");
    // The row the bookmark left is reported before the row it moved to, so it is the last entry
    // but one.
    EXPECT_EQ(Watcher.Events[Watcher.Events.size() - 2], "repaint (1,3)(1,3)->(1,3)");

    TChangeLog Editor;
    Document.AddObserver(Editor);
    // Two breaks at the end of "r1" add two empty rows, which moves bookmark 2 from row 4 to row
    // 6. Bookmark 1 stands at column 1, before the break, and stays on row 1.
    EditAs(Document, Editor, [&] { Document.InsertText({3, 1}, "\n\n"); });
    EXPECT_EQ(Document.Bookmarks().OnRow(1), 1) << "a break after the bookmark's column leaves it";
    EXPECT_EQ(Document.Bookmarks().OnRow(6), 2);
    // Deletes row 5 ("r3") with its break, so "r4" and bookmark 2 come up from row 6 to row 5.
    EditAs(Document, Editor, [&] { Document.DeleteText({1, 5}, {1, 6}); });
    EXPECT_EQ(Document.Bookmarks().OnRow(5), 2);

    Document.Lines().Delete(4); // row 5 from outside: its bookmark goes
    EXPECT_FALSE(Document.Bookmarks().IsSet(2));
    EXPECT_TRUE(Document.Bookmarks().IsSet(1));
    // Clearing the list also removes bookmark 1, which the deletion of row 5 had left in place.
    Document.Lines().Clear();
    EXPECT_FALSE(Document.Bookmarks().AnySet());
}
