// The editor window's menu bar, popup menu and bookmark actions.

#include "editor/TEditorForm.h"

#include "widget/TErrorReport.h"
#include "editor/TMenuShortcut.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>

namespace
{

// The pictures of the window's tool picture list, by number: the desktop's icon theme,
// with the style's standard icons where the theme has none.
QIcon ToolIcon(int Number)
{
    struct TToolPicture
    {
        int Number;
        const char *ThemeName;
        QStyle::StandardPixmap Fallback;
    };
    static const TToolPicture Pictures[] = {
        {0, "document-open", QStyle::SP_DialogOpenButton},
        {1, "edit-find", QStyle::SP_FileDialogContentsView},
        {3, "edit-copy", QStyle::SP_FileDialogDetailedView},
        {4, "edit-cut", QStyle::SP_DialogDiscardButton},
        {6, "edit-find-replace", QStyle::SP_BrowserReload},
        {7, "go-down", QStyle::SP_ArrowDown},
        {8, "document-new", QStyle::SP_FileIcon},
        {9, "edit-redo", QStyle::SP_ArrowForward},
        {10, "document-save", QStyle::SP_DialogSaveButton},
        {11, "document-save-as", QStyle::SP_DialogSaveButton},
        {12, "edit-undo", QStyle::SP_ArrowBack},
        {13, "edit-paste", QStyle::SP_DialogApplyButton},
        {15, "edit-find", QStyle::SP_FileDialogContentsView},
    };
    for (const TToolPicture &Picture : Pictures)
        if (Picture.Number == Number)
            return QIcon::fromTheme(QString::fromLatin1(Picture.ThemeName),
                                    QApplication::style()->standardIcon(Picture.Fallback));
    // A number without a row, such as 2 or 14, gives a null icon, and the entry then shows no
    // picture.
    return {};
}

QAction *Entry(QMenu *Menu, const QString &Caption, const QKeySequence &Key = {}, int Picture = -1)
{
    QAction *Item = TMenuShortcut::AddEntry(Menu, Caption, Key);
    // Zero is a real picture, the one Open uses, so -1 stands for none and the test must admit 0.
    if (Picture >= 0)
        Item->setIcon(ToolIcon(Picture));
    return Item;
}

} // namespace

// Handler points to a TEditorForm method without parameters, so the checked state that triggered
// sends is not passed on. With this window as the connection's context, the connection ends when
// the window is destroyed. The template is defined here, so only this source can instantiate it.
template <class THandler> void TEditorForm::Bind(QAction *Entry, THandler Handler)
{
    connect(Entry, &QAction::triggered, this, TErrorReport::Slot([this, Handler] { (this->*Handler)(); }));
}

// Fills FActions first, since CreateBookmarkMenus reads it for the toggle submenus and would
// otherwise add null actions. The constructor takes FEditMenu from here for the control's popup.
// The menus are children of this window and go with it.
void TEditorForm::CreateMenus()
{
    const QKeySequence Ctrl_Z(Qt::CTRL | Qt::Key_Z);
    const QKeySequence ShiftCtrl_Z(Qt::SHIFT | Qt::CTRL | Qt::Key_Z);
    const QKeySequence Ctrl_X(Qt::CTRL | Qt::Key_X);
    const QKeySequence Ctrl_C(Qt::CTRL | Qt::Key_C);
    const QKeySequence Ctrl_V(Qt::CTRL | Qt::Key_V);
    const QKeySequence Ctrl_A(Qt::CTRL | Qt::Key_A);
    const QKeySequence Ctrl_F(Qt::CTRL | Qt::Key_F);
    const QKeySequence Ctrl_R(Qt::CTRL | Qt::Key_R);
    const QKeySequence F3(Qt::Key_F3);

    // The bookmark toggles, each shown by one entry in each "Toggle Bookmarks" submenu.
    for (int Number = 0; Number < 10; ++Number)
    {
        // Object names run one ahead of the numbers: bookmark 3 is FActions[3] and carries the
        // data 3, but is named Action4.
        auto *Action = new QAction(QStringLiteral("Bookmark %1").arg(Number), this);
        Action->setObjectName(QStringLiteral("Action%1").arg(Number + 1));
        Action->setData(Number);
        // Qt flips the check mark of a checkable action before it emits triggered, so
        // Action1Execute already finds the new state.
        Action->setCheckable(true);
        connect(Action, &QAction::triggered, this, TErrorReport::Slot([this, Action] { Action1Execute(Action); }));
        FActions[static_cast<std::size_t>(Number)] = Action;
    }

    auto *File = new QMenu(QStringLiteral("&File"), this);
    Bind(Entry(File, QStringLiteral("&New"), {}, 8), &TEditorForm::New1Click);
    Bind(Entry(File, QStringLiteral("&Open"), {}, 0), &TEditorForm::Open1Click);
    FSave1 = Entry(File, QStringLiteral("&Save"), {}, 10);
    // Kept in a field so that SaveDocument can disable it again after a write.
    FSave1->setEnabled(false);
    Bind(FSave1, &TEditorForm::Save1Click);
    Bind(Entry(File, QStringLiteral("Save &As"), {}, 11), &TEditorForm::SaveAs1Click);
    File->addSeparator();
    Bind(Entry(File, QStringLiteral("Export to HTML")), &TEditorForm::ExportHTML1Click);
    Bind(Entry(File, QStringLiteral("Export Selected to HTML")), &TEditorForm::ExportHTMLSelected1Click);
    File->addSeparator();
    Bind(Entry(File, QStringLiteral("&Exit")), &TEditorForm::Exit1Click);

    auto *Edit = new QMenu(QStringLiteral("&Edit"), this);
    FUndo1 = Entry(Edit, QStringLiteral("&Undo"), Ctrl_Z, 12);
    FUndo1->setEnabled(false);
    Bind(FUndo1, &TEditorForm::Undo1Click);
    FRedo1 = Entry(Edit, QStringLiteral("&Redo"), ShiftCtrl_Z, 9);
    FRedo1->setEnabled(false);
    Bind(FRedo1, &TEditorForm::Redo1Click);
    Edit->addSeparator();
    Bind(Entry(Edit, QStringLiteral("Cut"), Ctrl_X, 4), &TEditorForm::Cut2Click);
    Bind(Entry(Edit, QStringLiteral("Copy"), Ctrl_C, 3), &TEditorForm::Copy2Click);
    Bind(Entry(Edit, QStringLiteral("&Past"), Ctrl_V, 13), &TEditorForm::Paste2Click);

    auto *Search = new QMenu(QStringLiteral("&Search"), this);
    Bind(Entry(Search, QStringLiteral("&Find"), Ctrl_F, 15), &TEditorForm::Find1Click);
    Bind(Entry(Search, QStringLiteral("Replace"), Ctrl_R, 6), &TEditorForm::Replace1Click);
    Bind(Entry(Search, QStringLiteral("Search Again"), F3, 7), &TEditorForm::SearchAgain1Click);

    auto *Bookmarks = new QMenu(QStringLiteral("Bookmarks"), this);
    CreateBookmarkMenus(Bookmarks, true);
    CreateBookmarkMenus(Bookmarks, false);

    // File is listed under 0 and the other three under 1. FEditMenu is left out: it is the
    // control's popup and not part of the menu bar.
    FMenuBar = {{0, File}, {1, Edit}, {1, Search}, {1, Bookmarks}};

    FEditMenu = new QMenu(this);
    FEditMenu->setObjectName(QStringLiteral("EditMenu"));
    // The popup gets its own Cut, Copy and Paste entries, bound to the same handlers as those of
    // the Edit menu. Disabling one entry does not reach its twin; only the bookmark toggles are
    // shared between the two menus.
    Bind(Entry(FEditMenu, QStringLiteral("&Cut"), Ctrl_X, 4), &TEditorForm::Cut2Click);
    Bind(Entry(FEditMenu, QStringLiteral("C&opy"), Ctrl_C, 3), &TEditorForm::Copy2Click);
    Bind(Entry(FEditMenu, QStringLiteral("&Paste"), Ctrl_V, 13), &TEditorForm::Paste2Click);
    Bind(Entry(FEditMenu, QStringLiteral("Select All"), Ctrl_A), &TEditorForm::SelectAll2Click);
    FEditMenu->addSeparator();
    CreateBookmarkMenus(FEditMenu, true);
    CreateBookmarkMenus(FEditMenu, false);
    FEditMenu->addSeparator();
    Bind(Entry(FEditMenu, QStringLiteral("Find"), Ctrl_F, 1), &TEditorForm::Find1Click);
    Bind(Entry(FEditMenu, QStringLiteral("Find Next"), F3, 7), &TEditorForm::SearchAgain1Click);
    Bind(Entry(FEditMenu, QStringLiteral("Replace"), Ctrl_R, 6), &TEditorForm::Replace1Click);
}

// Toggle entries are the ten actions in FActions; goto entries are made anew for each submenu.
// With two parents that gives ten toggle actions and twenty goto actions.
QMenu *TEditorForm::CreateBookmarkMenus(QMenu *Parent, bool Toggle)
{
    QMenu *Sub = Parent->addMenu(Toggle ? QStringLiteral("Toggle Bookmarks") : QStringLiteral("Goto Bookmark"));
    for (int Number = 0; Number < 10; ++Number)
    {
        if (Toggle)
        {
            // One QAction sits in both toggle submenus, so its check mark agrees in both without
            // further work.
            Sub->addAction(FActions[static_cast<std::size_t>(Number)]);
            continue;
        }
        QAction *Goto = Sub->addAction(QStringLiteral("Bookmark %1").arg(Number));
        Goto->setData(Number);
        // Goto is a child of Sub, so the captured pointer is valid for as long as the action can
        // fire.
        connect(Goto, &QAction::triggered, this, TErrorReport::Slot([this, Goto] { BookMark02Click(Goto); }));
    }
    return Sub;
}
