// The object index of an opened document and the double-click on its entries.

#include "AppFixture.h"

#include "widget/TEditControl.h"
#include "platform/CodePage.h"
#include "editorsettings/ObjectIndex.h"
#include "highlight/TCustomHighlighter.h"

#include <QApplication>
#include <QIcon>
#include <QTreeWidget>

namespace
{

// Double-clicks a node the way the user does: select it, then the tree's signal.
void DoubleClick(TEditorForm *Form, QTreeWidgetItem *Node)
{
    Form->ObjectView()->setCurrentItem(Node);
    emit Form->ObjectView()->itemDoubleClicked(Node, 0);
}

TEST_F(AppTest, ObjectTreeOfACorpusFileMatchesTheIndexCommand)
{
    TESVOR_REQUIRE_CORPUS();
    std::filesystem::path File;
    for (const auto &Path : TestSupport::CorpusFiles())
        if (Path.filename() == "CivilianProp.ini")
        {
            File = Path;
            break;
        }
    ASSERT_FALSE(File.empty());
    TEditorForm *Form = OpenWindow(File);
    const TestSupport::TCliResult Index = TestSupport::RunCli({"index", File.string()});
    ASSERT_EQ(Index.ExitCode, 0);

    QTreeWidget *Tree = Form->ObjectView();
    ASSERT_EQ(Tree->topLevelItemCount(), 1);
    QTreeWidgetItem *Root = Tree->topLevelItem(0);
    EXPECT_EQ(Root->text(0), "Objects");
    EXPECT_EQ(Root->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_FALSE(Root->isExpanded());
    std::string Listed;
    for (int I = 0; I < Root->childCount(); ++I)
        Listed += std::to_string(Root->child(I)->data(0, Qt::UserRole).toInt()) + "\t" +
                  CodePage::FromUtf8(Root->child(I)->text(0).toStdString()) + "\n";
    EXPECT_EQ(Listed, Index.Out);
    ASSERT_GT(Root->childCount(), 100);

    // A double-click puts the caret on the line below the Object line, column kept.
    QTreeWidgetItem *Entry = Root->child(Root->childCount() / 2);
    const int LineIndex = Entry->data(0, Qt::UserRole).toInt();
    Form->EditControl().SetCaretXY(TPoint{1, 1});
    DoubleClick(Form, Entry);
    EXPECT_EQ(Form->EditControl().GetCaretY(), LineIndex + 2);
    DoubleClick(Form, Root);
    EXPECT_EQ(Form->EditControl().GetCaretY(), 2);

    // The pictures: one for the root, one shared by every entry; every node is editable,
    // and an entry renamed in place keeps its data value and picture.
    const QIcon RootImage = Root->icon(0);
    const QIcon EntryImage = Root->child(0)->icon(0);
    EXPECT_FALSE(RootImage.isNull());
    EXPECT_FALSE(EntryImage.isNull());
    EXPECT_NE(RootImage.cacheKey(), EntryImage.cacheKey());
    EXPECT_TRUE(Root->flags().testFlag(Qt::ItemIsEditable));
    for (int I = 0; I < Root->childCount(); ++I)
    {
        ASSERT_EQ(Root->child(I)->icon(0).cacheKey(), EntryImage.cacheKey()) << I;
        ASSERT_TRUE(Root->child(I)->flags().testFlag(Qt::ItemIsEditable)) << I;
    }
    Entry->setData(0, Qt::EditRole, QStringLiteral("Renamed"));
    EXPECT_EQ(Entry->text(0), "Renamed");
    EXPECT_EQ(Entry->data(0, Qt::UserRole).toInt(), LineIndex);
    EXPECT_EQ(Entry->icon(0).cacheKey(), EntryImage.cacheKey());
}

TEST_F(AppTest, ObjectTreeIsASnapshotWithClampedRows)
{
    TestSupport::WriteFileBytes(Temp / "small.ini", "object foo\r\nEnd\r\nOBJECT FOO\r\n");
    TEditorForm *Form = OpenWindow(Temp / "small.ini");
    QTreeWidgetItem *Root = Form->ObjectView()->topLevelItem(0);
    ASSERT_EQ(Root->childCount(), 2);
    EXPECT_EQ(Root->child(0)->text(0), "foo");
    EXPECT_EQ(Root->child(1)->text(0), "FOO");

    // The last line's entry lands on the last line (row 4 does not exist).
    DoubleClick(Form, Root->child(1));
    EXPECT_EQ(Form->EditControl().GetCaretY(), 3);

    // Lines inserted at the top do not move the entries: row 0 + 2 stays row 2.
    Form->EditControl().SetCaretXY(TPoint{1, 1});
    for (int I = 0; I < 5; ++I)
        Form->EditControl().ExecuteCommand(ecLineBreak);
    DoubleClick(Form, Root->child(0));
    EXPECT_EQ(Form->EditControl().GetCaretY(), 2);
    EXPECT_EQ(Form->ObjectView()->topLevelItem(0)->childCount(), 2);

    // Without a selected node a double-click does nothing.
    Form->EditControl().SetCaretXY(TPoint{1, 7});
    Form->ObjectView()->clearSelection();
    Form->ObjectViewDblClick();
    EXPECT_EQ(Form->EditControl().GetCaretY(), 7);
}

TEST_F(AppTest, NewWindowHasNoTreeAndAnEmptyDocumentGivesTheRootAlone)
{
    TEditorForm *Fresh = NewWindow();
    EXPECT_EQ(Fresh->ObjectView()->topLevelItemCount(), 0);
    TestSupport::WriteFileBytes(Temp / "empty.ini", "");
    TEditorForm *Empty = OpenWindow(Temp / "empty.ini");
    ASSERT_EQ(Empty->ObjectView()->topLevelItemCount(), 1);
    EXPECT_EQ(Empty->ObjectView()->topLevelItem(0)->childCount(), 0);
    // A one-line document: the root's double-click goes to row 1.
    TestSupport::WriteFileBytes(Temp / "one.ini", "Object X");
    TEditorForm *One = OpenWindow(Temp / "one.ini");
    DoubleClick(One, One->ObjectView()->topLevelItem(0));
    EXPECT_EQ(One->EditControl().GetCaretY(), 1);
}

} // namespace

namespace
{

TEST_F(AppTest, ObjectTreeAndRangesFollowTheFirstFrameAndEqualThoseOfTheTextRead)
{
    std::string Text;
    std::size_t Objects = 0;
    for (int Row = 0; Row < 60'000; ++Row)
    {
        Objects += Row % 97 == 0 || Row % 97 == 40 ? 1 : 0;
        Text += Row % 97 == 0    ? "Object Unit" + std::to_string(Row) + " ; x\r\n"
                : Row % 97 == 40 ? "  OBJECTCREATIONLIST OCL" + std::to_string(Row) + "\r\n"
                : Row % 7 == 0   ? "; Object commented\r\n"
                                 : "  Armor = Tank /* not a comment here */\r\n";
    }
    TestSupport::WriteFileBytes(Temp / "big.ini", Text);
    TEditorForm *Form = OpenWindow(Temp / "big.ini");
    TEditControl &Control = Form->EditControl();
    // The window is painted before the tree is filled.
    EXPECT_TRUE(Form->ObjectIndexPending());
    for (int Turn = 0; Turn < 100 && (Form->ObjectIndexPending() || Control.RangeScanPending()); ++Turn)
        QApplication::processEvents();
    EXPECT_FALSE(Form->ObjectIndexPending());
    EXPECT_FALSE(Control.RangeScanPending());

    const std::vector<TObjectIndexEntry> Expected = CollectObjectIndex(Control.Lines());
    ASSERT_EQ(Expected.size(), Objects);
    QTreeWidgetItem *Root = Form->ObjectView()->topLevelItem(0);
    ASSERT_NE(Root, nullptr);
    ASSERT_EQ(Root->childCount(), static_cast<int>(Expected.size()));
    for (int I = 0; I < Root->childCount(); ++I)
    {
        ASSERT_EQ(Root->child(I)->data(0, Qt::UserRole).toInt(), Expected[I].LineIndex) << I;
        ASSERT_EQ(CodePage::FromUtf8(Root->child(I)->text(0).toStdString()), Expected[I].Label) << I;
    }

    TCustomHighlighter &Highlighter = *Control.GetHighlighter();
    Highlighter.ResetRange();
    for (int Index = 0; Index < Control.Lines().GetCount(); ++Index)
    {
        Highlighter.SetLine(Control.Lines().Get(Index), Index);
        Highlighter.NextToEol();
        ASSERT_TRUE(Control.Lines().IsRangeScanned(Index)) << Index;
        ASSERT_EQ(Control.Lines().GetRange(Index), Highlighter.GetRange()) << Index;
    }

    // Nothing of this is a change of the document.
    EXPECT_FALSE(Control.GetModified());
    EXPECT_FALSE(Control.CanUndo());
    EXPECT_EQ(Control.GetCaretXY(), (TPoint{1, 1}));
    Control.ExecuteCommand(ecChar, 'x');
    EXPECT_TRUE(Control.GetModified());
    Control.Undo();
    EXPECT_FALSE(Control.GetModified());
    EXPECT_EQ(Control.Lines().Get(0), "Object Unit0 ; x");
}

} // namespace
