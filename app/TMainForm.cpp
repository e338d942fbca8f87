/*
 * Builds the frame window and runs its commands. Editor windows come in through NewEditorForm;
 * from then on activation and destruction signals lead to MergeActiveMenus, which takes the window
 * from ActiveEditorForm and rebuilds the menu bar when the menus differ. Tile and Cascade share
 * ArrangedWindows. The close path goes from closeEvent to QueryClose, which settles with the
 * modified editors before any window closes. The destructor takes the frame apart in a fixed
 * order, because editor windows still use its menu bar and status bar while they go.
 */
#include "app/TMainForm.h"

#include "app/TAbForm.h"
#include "widget/TEditControl.h"
#include "editor/TEditorForm.h"
#include "widget/TErrorReport.h"
#include "app/ProgramIcon.h"
#include "editor/TFileDialog.h"
#include "app/TFontScale.h"
#include "app/TShortcutRouter.h"
#include "editor/TUserDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

TMainForm *MainForm = nullptr;

namespace
{

const char *const DocumentFilter = "INI (*.ini)|*.ini|All (*.*) |*.*";

// A menu reads a single ampersand as a mnemonic mark, so a title such as R&D.ini is passed as
// R&&D.ini and shown with its ampersand.
QString EscapeMnemonics(QString Text)
{
    return Text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TMainForm::TMainForm(QWidget *Parent) : QMainWindow(Parent), FClientArea(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Tesvor Ini Editor"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowIcon(ProgramIcon());
    setCentralWidget(FClientArea);
    FClientArea->setObjectName(QStringLiteral("ClientArea"));

    FOpenDialog = std::make_unique<TFileDialog>(TFileDialog::TKind::fdOpen);
    FOpenDialog->SetDefaultExt(QStringLiteral(".ini"));
    FOpenDialog->SetFilter(QString::fromLatin1(DocumentFilter));

    CreateMenus();
    CreateStatusBar();

    resize(746, 549);
    if (const QScreen *Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());

    connect(FClientArea, &QMdiArea::subWindowActivated, this, TErrorReport::Slot([this] { MergeActiveMenus(); }));
    FRouter = new TShortcutRouter(this);
    qApp->installEventFilter(FRouter);
    if (MainForm == nullptr)
        MainForm = this;
}

TMainForm::~TMainForm()
{
    qApp->removeEventFilter(FRouter);
    // Editor windows go first: their menus are in the menu bar and they write to SBar.
    // Closed windows waiting for their deferred deletion are no longer listed by the
    // area, so every editor window among the children is taken.
    disconnect(FClientArea, nullptr, this, nullptr);
    for (TEditorForm *Form : findChildren<TEditorForm *>())
    {
        // NewEditorForm tied the form's destroyed signal to MergeActiveMenus; it is cut here, or
        // the delete would rebuild the menu bar in the middle of the teardown.
        disconnect(Form, nullptr, this, nullptr);
        delete Form;
    }
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::CreateMenus()
{
    FFileMenu = new QMenu(QStringLiteral("&File"), this);
    connect(FFileMenu->addAction(QStringLiteral("&New")), &QAction::triggered, this,
            TErrorReport::Slot([this] { New1Click(); }));
    connect(FFileMenu->addAction(QStringLiteral("&Open")), &QAction::triggered, this,
            TErrorReport::Slot([this] { Open1Click(); }));
    FFileMenu->addSeparator();
    connect(FFileMenu->addAction(QStringLiteral("&Exit")), &QAction::triggered, this,
            TErrorReport::Slot([this] { Exit1Click(); }));

    FWindowMenu = new QMenu(QStringLiteral("&Window"), this);
    FWindowMenu->setObjectName(QStringLiteral("Window1"));
    // UpdateWindowList deletes everything from index 3 on, so a further fixed entry here needs
    // that index raised as well.
    connect(FWindowMenu->addAction(QStringLiteral("&Tile")), &QAction::triggered, this,
            TErrorReport::Slot([this] { Tile1Click(); }));
    connect(FWindowMenu->addAction(QStringLiteral("&Cascade")), &QAction::triggered, this,
            TErrorReport::Slot([this] { Cascade1Click(); }));
    connect(FWindowMenu->addAction(QStringLiteral("&Arrange Icons")), &QAction::triggered, this,
            TErrorReport::Slot([this] { ArrangeIcons1Click(); }));
    connect(FWindowMenu, &QMenu::aboutToShow, this, TErrorReport::Slot([this] { UpdateWindowList(); }));

    FHelpMenu = new QMenu(QStringLiteral("Help"), this);
    connect(FHelpMenu->addAction(QStringLiteral("About Tesvor Ini Editor")), &QAction::triggered, this,
            TErrorReport::Slot([this] { About1Click(); }));

    FMenuGroups = {{0, FFileMenu}, {9, FWindowMenu}, {10, FHelpMenu}};
    MergeActiveMenus();
}

namespace
{

// Per panel: the width in reference pixels, the alignment, and the widest texts it shows.
struct TPanelLayout
{
    int Width;
    Qt::Alignment Alignment;
    QStringList WidestTexts;
};

// One row for each panel, in panel order: CreateStatusBar counts to 4 and UpdatePanelWidths looks
// up the panel's index here, so the table and that count must change together.
const TPanelLayout PanelLayouts[] = {
    {60, Qt::AlignLeft, {QStringLiteral("9999999: 9999")}},
    {70, Qt::AlignHCenter, {QStringLiteral("Modified")}},
    {70, Qt::AlignHCenter, {QStringLiteral("Insert"), QStringLiteral("Overwrite")}},
    {50, Qt::AlignLeft, {}},
};

} // namespace

void TMainForm::CreateStatusBar()
{
    QStatusBar *SBar = statusBar();
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setSizeGripEnabled(true);
    for (int Panel = 0; Panel < 4; ++Panel)
    {
        auto *Label = new QLabel(SBar);
        Label->setObjectName(QStringLiteral("Panel%1").arg(Panel));
        Label->setAlignment(PanelLayouts[Panel].Alignment | Qt::AlignVCenter);
        Label->setFrameShape(QFrame::Panel);
        Label->setFrameShadow(QFrame::Sunken);
        SBar->addWidget(Label);
        FPanels.push_back(Label);
    }
    UpdatePanelWidths();
}

void TMainForm::UpdatePanelWidths()
{
    for (std::size_t Panel = 0; Panel < FPanels.size(); ++Panel)
    {
        QLabel *Label = FPanels[Panel];
        // The text stands a pixel clear of the sunken frame on either side.
        const int Margin = 2 * Label->frameWidth() + 2;
        // With a 1-pixel frame the margin is 4, so if scaling gives the first panel 84 pixels and
        // its sample text takes 90, the label becomes 94 wide.
        Label->setFixedWidth(TFontScale::WidthFor(PanelLayouts[Panel].Width, PanelLayouts[Panel].WidestTexts, Margin,
                                                  Label->font(), Label));
    }
}

void TMainForm::changeEvent(QEvent *Event)
{
    QMainWindow::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        TErrorReport::Guard([this] { UpdatePanelWidths(); });
}

void TMainForm::SetStatusPanelText(int Panel, const QString &Text)
{
    if (Panel >= 0 && Panel < static_cast<int>(FPanels.size()))
        FPanels[static_cast<std::size_t>(Panel)]->setText(Text);
}

QString TMainForm::StatusPanelText(int Panel) const
{
    const QLabel *Label = StatusPanel(Panel);
    return Label != nullptr ? Label->text() : QString();
}

QLabel *TMainForm::StatusPanel(int Panel) const
{
    return Panel >= 0 && Panel < static_cast<int>(FPanels.size()) ? FPanels[static_cast<std::size_t>(Panel)] : nullptr;
}

// With frame groups 0, 9, 10 and child groups 0, 3, the frame's 0 is dropped and the bar shows
// child 0, child 3, frame 9, frame 10. A group is replaced whole, even when the child has several
// menus of that number.
std::vector<QMenu *> TMainForm::MergeMenus(const TMenuBarDefinition &Frame, const TMenuBarDefinition &Child)
{
    std::vector<TMenuGroup> Shown;
    for (const TMenuGroup &Group : Frame)
    {
        const bool ChildHasGroup = std::any_of(Child.begin(), Child.end(),
                                               [&](const TMenuGroup &Other) { return Other.first == Group.first; });
        if (!ChildHasGroup)
            Shown.push_back(Group);
    }
    Shown.insert(Shown.end(), Child.begin(), Child.end());
    // Stable: menus of one group keep the order their own menu bar gives them.
    std::stable_sort(Shown.begin(), Shown.end(),
                     [](const TMenuGroup &A, const TMenuGroup &B) { return A.first < B.first; });
    std::vector<QMenu *> Menus;
    for (const TMenuGroup &Group : Shown)
        Menus.push_back(Group.second);
    return Menus;
}

TEditorForm *TMainForm::ActiveEditorForm() const
{
    QMdiSubWindow *Current = FClientArea->currentSubWindow();
    // When the area names no current window, the one merged last still counts while the area lists
    // it. FMergedChild can outlive its window, so it is only compared by address until the list
    // proves it alive.
    if (Current == nullptr && FMergedChild != nullptr && FClientArea->subWindowList().contains(FMergedChild))
        Current = FMergedChild;
    return qobject_cast<TEditorForm *>(Current);
}

void TMainForm::MergeActiveMenus()
{
    TEditorForm *Active = ActiveEditorForm();
    FMergedChild = Active;
    const TMenuBarDefinition NoChild;
    const std::vector<QMenu *> Menus = MergeMenus(FMenuGroups, Active != nullptr ? Active->MenuBarGroups() : NoChild);
    QMenuBar *Bar = menuBar();
    const QList<QAction *> Current = Bar->actions();
    bool Same = Current.size() == static_cast<qsizetype>(Menus.size());
    for (std::size_t I = 0; Same && I < Menus.size(); ++I)
        Same = Current[static_cast<qsizetype>(I)] == Menus[I]->menuAction();
    if (Same)
        return;
    Bar->clear();
    for (QMenu *Menu : Menus)
        Bar->addMenu(Menu);
}

std::vector<TEditorForm *> TMainForm::EditorForms() const
{
    std::vector<TEditorForm *> Forms;
    for (QMdiSubWindow *Child : FClientArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *Form = qobject_cast<TEditorForm *>(Child))
            Forms.push_back(Form);
    return Forms;
}

void TMainForm::UpdateWindowList()
{
    // The list follows the three fixed entries, behind a separator.
    const QList<QAction *> Entries = FWindowMenu->actions();
    // Entries is a copy of the menu's list, so removing actions does not shift the indexes. The
    // separator added last time sits at index 3 and goes too.
    for (qsizetype I = 3; I < Entries.size(); ++I)
    {
        FWindowMenu->removeAction(Entries[I]);
        delete Entries[I];
    }
    const std::vector<TEditorForm *> Forms = EditorForms();
    if (Forms.empty())
        return;
    FWindowMenu->addSeparator();
    QMdiSubWindow *Active = ActiveEditorForm();
    for (TEditorForm *Form : Forms)
    {
        QAction *Entry = FWindowMenu->addAction(EscapeMnemonics(Form->windowTitle()));
        Entry->setCheckable(true);
        Entry->setChecked(Form == Active);
        // The entry may outlast the window it names. The captured pointer is compared with the
        // area's current windows before it is used, so a stale entry does nothing.
        connect(Entry, &QAction::triggered, this, TErrorReport::Slot([this, Form] {
                    if (FClientArea->subWindowList().contains(Form))
                        FClientArea->setActiveSubWindow(Form);
                }));
    }
}

TEditorForm *TMainForm::NewEditorForm()
{
    auto *Form = new TEditorForm(this);
    FClientArea->addSubWindow(Form);
    EditorForm = Form;
    connect(Form, &QObject::destroyed, this, TErrorReport::Slot([this] { MergeActiveMenus(); }));
    Form->show();
    FClientArea->setActiveSubWindow(Form);
    // Merges now instead of relying on the activation signal, so the menus fit the new window when
    // the caller gets it. If the signal has already done the work, the call finds the bar
    // unchanged and returns.
    MergeActiveMenus();
    return Form;
}

void TMainForm::New1Click()
{
    NewEditorForm();
}

void TMainForm::Open1Click()
{
    if (!FOpenDialog->Execute(this))
        return;
    // Reached only after the dialog was confirmed, so cancelling leaves no empty window.
    // NewEditorForm points the global EditorForm at the new window, which the next line relies on.
    NewEditorForm();
    EditorForm->OpenDocument(FOpenDialog->GetFileName());
}

void TMainForm::Exit1Click()
{
    close();
}

std::vector<QMdiSubWindow *> TMainForm::ArrangedWindows() const
{
    std::vector<QMdiSubWindow *> Windows;
    for (QMdiSubWindow *Child : FClientArea->subWindowList(QMdiArea::StackingOrder))
        if (!Child->isMinimized() && Child->isVisible())
        {
            // A maximised window is restored first, since the callers set a geometry meant for a
            // normal window.
            if (Child->isMaximized())
                Child->showNormal();
            Windows.push_back(Child);
        }
    return Windows;
}

void TMainForm::Tile1Click()
{
    // Horizontal tiling: up to three windows are stacked full width; more are laid out
    // in columns of stacked windows, the last columns taking the extra ones.
    std::vector<QMdiSubWindow *> Windows = ArrangedWindows();
    std::reverse(Windows.begin(), Windows.end()); // the active window first
    const int Count = static_cast<int>(Windows.size());
    if (Count == 0)
        return;
    const QRect Area = FClientArea->viewport()->rect();
    const int Columns = Count <= 3 ? 1 : static_cast<int>(std::sqrt(static_cast<double>(Count)));
    int Placed = 0;
    for (int Column = 0; Column < Columns; ++Column)
    {
        // Five windows give the whole part of the root of 5, that is 2 columns; 5 % 2 = 1 extra
        // window goes to the last column, so they hold 2 and 3.
        const int Rows = Count / Columns + (Column >= Columns - Count % Columns ? 1 : 0);
        // Multiplying before dividing makes a column end where the next begins: a width of 1001 in
        // two columns gives 0 to 500 and 500 to 1001, with no gap. Rows work the same way.
        const int Left = Area.width() * Column / Columns;
        const int Right = Area.width() * (Column + 1) / Columns;
        for (int Row = 0; Row < Rows; ++Row, ++Placed)
        {
            const int Top = Area.height() * Row / Rows;
            const int Bottom = Area.height() * (Row + 1) / Rows;
            Windows[static_cast<std::size_t>(Placed)]->setGeometry(Left, Top, Right - Left, Bottom - Top);
        }
    }
}

void TMainForm::Cascade1Click()
{
    // Each window a title bar lower and further right than the one before, the active
    // window last and on top. All take one size: the client area less the offsets, so
    // every window lies wholly inside it. Where the offsets would leave a window less
    // than half the area, the cascade starts again at the top left.
    const std::vector<QMdiSubWindow *> Windows = ArrangedWindows();
    if (Windows.empty())
        return;
    const QRect Area = FClientArea->viewport()->rect();
    const QWidget *Contents = Windows.front()->widget();
    // The font height is a lower bound, so the step is not zero when a window has no contents, and
    // the division by it below stays defined.
    const int Step = std::max(Contents != nullptr ? Contents->y() : 0, fontMetrics().height());
    const int Count = static_cast<int>(Windows.size());
    // An 800 by 600 area with a step of 25 allows 600 / 2 / 25 = 12 offsets, so 13 windows to a
    // run. Three windows get 750 by 550 and the last ends exactly at the area's corner. Fifteen
    // windows get 500 by 300, and the fourteenth starts again at 0.
    const int Offsets = std::min(Area.width(), Area.height()) / 2 / Step;
    const int PerRun = std::min(Count, Offsets + 1);
    const int Width = Area.width() - (PerRun - 1) * Step;
    const int Height = Area.height() - (PerRun - 1) * Step;
    for (int Index = 0; Index < Count; ++Index)
    {
        const int Offset = Index % PerRun * Step;
        QMdiSubWindow *Child = Windows[static_cast<std::size_t>(Index)];
        Child->setGeometry(Offset, Offset, Width, Height);
        Child->raise();
    }
}

void TMainForm::ArrangeIcons1Click()
{
    // Minimised windows in a row along the bottom edge, wrapping upwards.
    const QRect Area = FClientArea->viewport()->rect();
    int X = 0;
    int Y = Area.height();
    for (QMdiSubWindow *Child : FClientArea->subWindowList(QMdiArea::CreationOrder))
    {
        if (!Child->isMinimized())
            continue;
        const QSize Size = Child->size();
        // The X > 0 test keeps a window wider than the area from wrapping out of a row that is
        // still empty. In a 500-pixel area, windows 200 wide sit at 0 and 200, and the third moves
        // up a row.
        if (X > 0 && X + Size.width() > Area.width())
        {
            X = 0;
            Y -= Size.height();
        }
        Child->move(X, Y - Size.height());
        X += Size.width();
    }
}

void TMainForm::About1Click()
{
    if (AbForm != nullptr)
        AbForm->ShowModal();
}

void TMainForm::closeEvent(QCloseEvent *Event)
{
    // A close event starts out accepted, so the failure handler has to ignore it explicitly for
    // the frame to stay.
    TErrorReport::Guard([this, Event] { QueryClose(Event); }, [Event] { Event->ignore(); });
}

void TMainForm::QueryClose(QCloseEvent *Event)
{
    // Every modified window is asked first, in window order, and nothing closes before
    // all have answered: a Cancel, or a save that fails or is cancelled, keeps every
    // window open, and the frame.
    const std::vector<TEditorForm *> Forms = EditorForms();
    // Holds the answers of the modified windows only. They are carried out in a second pass, so a
    // Cancel at the last question comes before any answer has been applied.
    std::vector<std::pair<TEditorForm *, TSaveChangesAnswer>> Answers;
    for (TEditorForm *Form : Forms)
        if (Form->EditControl().GetModified())
        {
            const TSaveChangesAnswer Answer = Form->AskSaveChanges();
            if (Answer == TSaveChangesAnswer::scaCancel)
            {
                Event->ignore();
                return;
            }
            Answers.emplace_back(Form, Answer);
        }
    // Stops at the first window that cannot carry out its answer. Answers applied before it stand,
    // but CloseAnswered has not run for any window yet.
    for (const auto &[Form, Answer] : Answers)
        if (!Form->ApplySaveChangesAnswer(Answer))
        {
            Event->ignore();
            return;
        }
    // Unmodified windows close here too, and only once every answer has been carried out.
    for (TEditorForm *Form : Forms)
        Form->CloseAnswered();
    Event->accept();
}
