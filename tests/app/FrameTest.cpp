// The frame: caption, menu merging, window list, status bar, Open and Exit, and the
// error report.

#include "AppFixture.h"

#include "platform/Exceptions.h"
#include "FailingHighlighter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace
{

using TTitles = std::vector<QString>;

// The bar is compared with one of these lists as a whole, so the order and the ampersands count
// too. Edit, Search and Bookmarks belong to the editor window and stand between the frame's own
// menus.
const TTitles FrameTitles{"&File", "&Window", "Help"};
const TTitles EditorTitles{"&File", "&Edit", "&Search", "Bookmarks", "&Window", "Help"};

// A separator becomes "-", so a single comparison of the result checks the order, the texts and
// the grouping. Texts are returned raw, with their mnemonic ampersands.
QStringList EntryCaptions(const QMenu *Menu)
{
    QStringList Captions;
    for (const QAction *Entry : Menu->actions())
        Captions << (Entry->isSeparator() ? QStringLiteral("-") : Entry->text());
    return Captions;
}

TEST_F(AppTest, FrameStartsWithCaptionSizeAndEmptyPanels)
{
    EXPECT_EQ(Frame->windowTitle(), "Tesvor Ini Editor");
    EXPECT_EQ(Frame->size(), QSize(746, 549));
    EXPECT_TRUE(Frame->ClientArea()->subWindowList().isEmpty());
    EXPECT_EQ(Frame->statusBar()->objectName(), "SBar");
    // The reference widths hold at 96 dpi. At 120 dpi the scale is 1.25, and the first panel must
    // be at least 75 pixels wide.
    const double Scale = Frame->logicalDpiX() / 96.0;
    const int Widths[] = {60, 70, 70, 50};
    const Qt::Alignment Horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft};
    for (int Panel = 0; Panel < 4; ++Panel)
    {
        ASSERT_NE(Frame->StatusPanel(Panel), nullptr);
        // At least the reference widths; wider where the font is (see the test below).
        EXPECT_GE(Frame->StatusPanel(Panel)->width(), qRound(Widths[Panel] * Scale)) << Panel;
        // The mask drops the vertical flags, which a label's alignment also carries.
        EXPECT_EQ(Frame->StatusPanel(Panel)->alignment() & Qt::AlignHorizontal_Mask, Horizontal[Panel]) << Panel;
        EXPECT_EQ(Frame->StatusPanelText(Panel), "") << Panel;
    }
    // An index one past the last panel gives a null pointer.
    EXPECT_EQ(Frame->StatusPanel(4), nullptr);
}

// The fonts a machine set up for the editor has: the frame's own as it resolves there,
// and Liberation Sans, which scripts/setup installs.
std::vector<QFont> InstalledFonts()
{
    std::vector<QFont> Fonts{QFont("MS Sans Serif", 8)};
    // QFont accepts any family name and substitutes silently; only QFontInfo tells which family is
    // really used. Without this check a missing font would be tested under its substitute and the
    // gap would go unnoticed. The failure does not end the test, so the first font is still
    // measured.
    if (QFontInfo(QFont("Liberation Sans", 8)).family() == "Liberation Sans")
        Fonts.emplace_back("Liberation Sans", 8);
    else
        ADD_FAILURE() << "Liberation Sans is not installed (scripts/setup installs fonts-liberation)";
    return Fonts;
}

TEST_F(AppTest, StatusPanelsHoldTheirLongestTextsWhole)
{
    // One list for each panel, in panel order. The last panel has no text to hold, so only its
    // width is checked.
    const std::vector<QStringList> Longest{
        {"9999999: 9999", "1: 10500001", "3230269: 1"}, {"Modified"}, {"Insert", "Overwrite"}, {}};
    const int Reference[] = {60, 70, 70, 50};
    for (const QFont &Font : InstalledFonts())
    {
        // The labels take the font over from the frame, and the panel widths must follow from this
        // call alone: nothing else happens before they are measured.
        Frame->setFont(Font);
        SCOPED_TRACE(QFontInfo(Frame->StatusPanel(0)->font()).family().toStdString());
        for (int Panel = 0; Panel < 4; ++Panel)
        {
            QLabel *Label = Frame->StatusPanel(Panel);
            // Passing the label makes the metrics use its own resolution, the one its text is
            // drawn with.
            const QFontMetricsF Metrics(Label->font(), Label);
            // Scaled by the font's average character width against 5 pixels.
            EXPECT_GE(Label->width(), qRound(Reference[Panel] * Metrics.averageCharWidth() / 5)) << Panel;
            for (const QString &Text : Longest[static_cast<std::size_t>(Panel)])
            {
                Frame->SetStatusPanelText(Panel, Text);
                // The contents rectangle leaves out the label's frame and margins, so a text that
                // fits the bare width but would be cut at the edge fails here.
                EXPECT_LE(Metrics.horizontalAdvance(Label->text()), Label->contentsRect().width())
                    << Panel << " \"" << Text.toStdString() << "\"";
            }
        }
    }
}

TEST_F(AppTest, MenuBarMergesTheActiveWindowsMenusByGroup)
{
    EXPECT_EQ(MenuBarTitles(), FrameTitles);
    // Kept for the last check: once the editor windows are gone, this same menu object must be
    // back in the bar.
    const QMenu *FrameFile = Frame->menuBar()->actions().front()->menu();
    EXPECT_EQ(EntryCaptions(FrameFile), QStringList({"&New", "&Open", "-", "&Exit"}));

    TEditorForm *First = NewWindow();
    EXPECT_EQ(MenuBarTitles(), EditorTitles);
    // Both File menus have the same caption, so only the pointer shows whose menu is in the bar.
    EXPECT_EQ(Frame->menuBar()->actions().front()->menu(), First->MenuBarGroups().front().second);

    TEditorForm *Second = NewWindow();
    EXPECT_EQ(Frame->menuBar()->actions().front()->menu(), Second->MenuBarGroups().front().second);
    Frame->ClientArea()->setActiveSubWindow(First);
    EXPECT_EQ(Frame->menuBar()->actions().front()->menu(), First->MenuBarGroups().front().second);
    EXPECT_EQ(MenuBarTitles(), EditorTitles);

    // The inactive window goes first, then the active one; the bar falls back to the frame's menus
    // when no editor window is left.
    delete Second;
    delete First;
    EXPECT_EQ(MenuBarTitles(), FrameTitles);
    EXPECT_EQ(Frame->menuBar()->actions().front()->menu(), FrameFile);
}

TEST_F(AppTest, MergeMenusOrdersGroupsAndLetsTheChildHideTheFramesGroup)
{
    // The menus need no titles, because the merge is checked by their addresses.
    QMenu F0, F9, F10, C0, C1a, C1b, C12;
    const TMenuBarDefinition Frame{{0, &F0}, {9, &F9}, {10, &F10}};
    EXPECT_EQ(TMainForm::MergeMenus(Frame, {}), (std::vector<QMenu *>{&F0, &F9, &F10}));
    // The child's group 0 takes the place of F0. Its two menus of group 1 both stay, in the order
    // given, ahead of the frame's group 9.
    EXPECT_EQ(TMainForm::MergeMenus(Frame, {{0, &C0}, {1, &C1a}, {1, &C1b}}),
              (std::vector<QMenu *>{&C0, &C1a, &C1b, &F9, &F10}));
    // The child's menus come in as 12, 1 and are sorted in as 0, 1, 9, 10, 12. It has no group 0,
    // so F0 remains.
    EXPECT_EQ(TMainForm::MergeMenus(Frame, {{12, &C12}, {1, &C1a}}),
              (std::vector<QMenu *>{&F0, &C1a, &F9, &F10, &C12}));
}

TEST_F(AppTest, WindowMenuListsTheWindowsAndActivatesTheChosenOne)
{
    const QStringList Fixed{"&Tile", "&Cascade", "&Arrange Icons"};
    Frame->UpdateWindowList();
    // With no window open, the separator is left out as well.
    EXPECT_EQ(EntryCaptions(Frame->WindowMenu()), Fixed);

    TEditorForm *First = NewWindow();
    TEditorForm *Second = NewWindow();
    Second->setWindowTitle("C:/mods/a&b.ini");
    Frame->UpdateWindowList();
    const QList<QAction *> Entries = Frame->WindowMenu()->actions();
    // Three fixed entries, a separator and two windows make six. The test stops here on another
    // count, since entries 4 and 5 are used below by index.
    ASSERT_EQ(Entries.size(), 6);
    // Qt reads a single ampersand in a menu text as a mnemonic mark, so the one in the title has
    // to be doubled to be shown.
    EXPECT_EQ(EntryCaptions(Frame->WindowMenu()), Fixed + QStringList({"-", "EDIT", "C:/mods/a&&b.ini"}));
    EXPECT_FALSE(Entries[4]->isChecked());
    EXPECT_TRUE(Entries[5]->isChecked());
    Entries[4]->trigger();
    EXPECT_EQ(Frame->ClientArea()->activeSubWindow(), First);

    // Tile stacks the windows full width; Cascade and Arrange Icons keep them inside.
    Frame->Tile1Click();
    // Subwindow geometry is relative to the viewport, so the two can be compared directly.
    const QRect Area = Frame->ClientArea()->viewport()->rect();
    EXPECT_EQ(First->geometry().width(), Area.width());
    EXPECT_EQ(Second->geometry().width(), Area.width());
    // Together with the full widths and the empty intersection, this means no strip is left
    // uncovered. With an odd height, one window must take the extra pixel.
    EXPECT_EQ(First->geometry().height() + Second->geometry().height(), Area.height());
    EXPECT_FALSE(First->geometry().intersects(Second->geometry()));
    Second->showMinimized();
    Frame->ArrangeIcons1Click();
    EXPECT_EQ(Second->geometry().bottom(), Area.bottom());
    EXPECT_EQ(Second->geometry().left(), 0);
}

TEST_F(AppTest, CascadeAndTileKeepEveryWindowInsideTheClientArea)
{
    struct TCase
    {
        QSize FrameSize;
        int Windows;
    };
    const TCase Cases[] = {{{746, 549}, 1}, {{746, 549}, 3}, {{746, 549}, 12},
                           {{320, 240}, 1}, {{320, 240}, 3}, {{320, 240}, 12}};
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Windows << " windows in a " << Case.FrameSize.width() << " x "
                                        << Case.FrameSize.height() << " frame");
        Frame->resize(Case.FrameSize);
        for (int Window = 0; Window < Case.Windows; ++Window)
            NewWindow();
        // Lets the pending layout work finish, so that the area read next is the settled one.
        QApplication::processEvents();
        const QRect Area = Frame->ClientArea()->viewport()->rect();
        // A frame that could not shrink as asked might leave a wider area, and the small cases
        // would then not be tested at all.
        ASSERT_LE(Area.width(), Case.FrameSize.width());
        // A copy, which the deletions at the end of the case can walk through while the frame's
        // own list changes.
        const std::vector<TEditorForm *> Forms = Frame->EditorForms();
        // Read before the cascade, which must leave the same window active and on top.
        TEditorForm *Active = Frame->ActiveEditorForm();

        Frame->Cascade1Click();
        for (TEditorForm *Form : Forms)
            EXPECT_TRUE(Area.contains(Form->geometry()))
                << "cascaded to " << Form->geometry().x() << "," << Form->geometry().y() << " " << Form->width()
                << " x " << Form->height() << " in " << Area.width() << " x " << Area.height();
        // A cascade: the windows step down from the top left, each a little lower and further
        // right than the one below it (or back at the top left), the active one on top.
        const QList<QMdiSubWindow *> Stack = Frame->ClientArea()->subWindowList(QMdiArea::StackingOrder);
        EXPECT_EQ(Stack.front()->geometry().topLeft(), QPoint(0, 0));
        // Stacking order runs from the bottom window to the top one, so each window is compared
        // with the one directly below it. A return to (0, 0) gives a negative step and is allowed
        // by the second condition. With one window the loop does not run.
        for (qsizetype Index = 1; Index < Stack.size(); ++Index)
        {
            const QPoint Step = Stack[Index]->pos() - Stack[Index - 1]->pos();
            EXPECT_TRUE((Step.x() > 0 && Step.y() > 0) || Stack[Index]->pos() == QPoint(0, 0)) << Index;
        }
        EXPECT_EQ(Frame->ClientArea()->subWindowList(QMdiArea::StackingOrder).back(), Active);
        EXPECT_EQ(Frame->ActiveEditorForm(), Active);

        Frame->Tile1Click();
        for (TEditorForm *Form : Forms)
            EXPECT_TRUE(Area.contains(Form->geometry()))
                << "tiled to " << Form->geometry().x() << "," << Form->geometry().y() << " " << Form->width() << " x "
                << Form->height();
        for (TEditorForm *Form : Forms)
            delete Form;
    }
}

TEST_F(AppTest, CancelledOpenCreatesNoWindow)
{
    // An empty answer stands for a cancelled dialog.
    Dialogs.FileAnswers.push_back(std::nullopt);
    Frame->Open1Click();
    EXPECT_TRUE(Frame->EditorForms().empty());
    ASSERT_EQ(Dialogs.FileDialogs.size(), 1u);
    EXPECT_EQ(Dialogs.FileDialogs[0].Kind, TFileDialog::TKind::fdOpen);
    EXPECT_EQ(Dialogs.FileDialogs[0].Filters, QStringList({"INI (*.ini)", "All (*)"}));
}

TEST_F(AppTest, OpeningAMissingFileLeavesTheWindowWithTheErrorReported)
{
    const std::string Missing = (Temp / "missing.ini").string();
    Dialogs.FileAnswers.push_back(QString::fromStdString(Missing));
    // Through the menu entry, so the error goes through the application's report.
    Frame->menuBar()->actions().front()->menu()->actions()[1]->trigger();
    ASSERT_EQ(Frame->EditorForms().size(), 1u);
    TEditorForm *Form = Frame->EditorForms().front();
    EXPECT_EQ(Form->windowTitle().toStdString(), Missing);
    EXPECT_EQ(Form->GetFileName().toStdString(), Missing);
    EXPECT_EQ(Errors.Messages, std::vector<std::string>{"Cannot open file " + Missing + "."});
    // The failed load leaves the starting text of a new window in place, unmodified, although the
    // caption and file name are already those of the missing file.
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{"Command & Conquer Generals"});
    EXPECT_FALSE(Form->EditControl().GetModified());
    // Not even the root node exists, whereas an empty file that was read gets the root alone.
    EXPECT_EQ(Form->ObjectView()->topLevelItemCount(), 0);
}

TEST_F(AppTest, EditorWindowsNewAndOpenMakeFurtherWindowsAndLeaveTheirOwnAlone)
{
    TestSupport::WriteFileBytes(Temp / "b.ini", "Object B\nEnd\n");
    TEditorForm *First = NewWindow();
    First->New1Click();
    // EditorForm points to the window made last, so it is read right after each creation, before
    // the next one changes it.
    TEditorForm *Second = EditorForm;
    ASSERT_NE(Second, First);
    Dialogs.FileAnswers.push_back(QString::fromStdString((Temp / "b.ini").string()));
    First->Open1Click();
    TEditorForm *Third = EditorForm;
    ASSERT_EQ(Frame->EditorForms(), (std::vector<TEditorForm *>{First, Second, Third}));
    EXPECT_EQ(Third->windowTitle().toStdString(), (Temp / "b.ini").string());
    EXPECT_EQ(TextOf(Third), (std::vector<std::string>{"Object B", "End"}));
    EXPECT_FALSE(Third->EditControl().GetModified());
    EXPECT_FALSE(Third->Save1()->isEnabled());
    for (TEditorForm *Untouched : {First, Second})
    {
        EXPECT_EQ(Untouched->windowTitle(), "EDIT");
        EXPECT_EQ(TextOf(Untouched), std::vector<std::string>{"Command & Conquer Generals"});
    }
    // The open dialog of the editor window is its own: the frame's was never shown.
    ASSERT_EQ(Dialogs.FileDialogs.size(), 1u);
    EXPECT_TRUE(Frame->OpenDialog().GetFileName().isEmpty());
    // Each window's dialog remembers the name chosen in it, which shows whose dialog was used.
    EXPECT_EQ(First->OpenDialog().GetFileName().toStdString(), (Temp / "b.ini").string());
}

TEST_F(AppTest, ExitClosesTheEditorWindowFirstAndThenTheFrame)
{
    NewWindow();
    // Looked up while the editor window is active, so this is the editor's File menu and its Exit
    // closes that window only.
    QMenu *VisibleFile = Frame->menuBar()->actions().front()->menu();
    VisibleFile->actions().back()->trigger(); // "&Exit" of the editor window
    // A deferred deletion waits for the event loop, which does not run here, so it is delivered by
    // hand before the windows are counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Frame->EditorForms().empty());
    EXPECT_TRUE(Frame->isVisible());
    EXPECT_EQ(MenuBarTitles(), FrameTitles);
    // The menu is fetched anew, because the earlier pointer belonged to the window now destroyed.
    Frame->menuBar()->actions().front()->menu()->actions().back()->trigger(); // the frame's "&Exit"
    EXPECT_FALSE(Frame->isVisible());
}

TEST_F(AppTest, ErrorReportAddsTheFullStopAndKeepsAbortSilent)
{
    TErrorReport::Guard([] { throw EAbort(); });
    TErrorReport::Guard([] { throw EFCreateError("/tmp/x.ini"); });
    TErrorReport::Guard([] { throw Exception("Pattern is empty."); });
    TErrorReport::Guard([] { throw Exception("Disk full!"); });
    // Four exceptions give three messages, as EAbort leaves none. The dot inside "x.ini" does not
    // count as an ending, so a full stop is added there; a text already ending in "." or "!" stays
    // as it is.
    EXPECT_EQ(Errors.Messages,
              (std::vector<std::string>{"Cannot create file /tmp/x.ini.", "Pattern is empty.", "Disk full!"}));
}

TEST_F(AppTest, AnExceptionInAWindowsKeyPressIsReportedThereAndTheApplicationGoesOn)
{
    // The application object catches nothing; the window's controls report at their
    // own event handlers.
    TEditorForm *Form = NewWindow();
    TFailingHighlighter Failing;
    TEditControl &Control = Form->EditControl();
    Control.SetHighlighter(&Failing);
    SetText(Form, {"alpha"});
    // Column 6 is just behind the five letters of "alpha", as columns count from 1.
    Control.SetCaretXY(TPoint{6, 1});
    Focus(&Control);
    Failing.Armed = true;
    QTest::keyClick(&Control, '#');
    EXPECT_EQ(Errors.Messages, std::vector<std::string>{ErrorReportText(TFailingHighlighter::Message)});
    Failing.Armed = false;
    // Typed at column 6 again, the x lands in front of the "#" already there: "alpha#" becomes
    // "alphax#".
    QTest::keyClick(&Control, 'x');
    // The failed byte went in; the caret did not get past it before the failure.
    EXPECT_EQ(TextOf(Form), std::vector<std::string>{"alphax#"});
    EXPECT_EQ(Errors.Messages.size(), 1u);
    // The highlighter is local to the test and the window outlives it, so it is detached before it
    // is destroyed.
    Control.SetHighlighter(nullptr);
}

} // namespace
