#pragma once
// The frame window: a multiple-document frame holding the editor windows, the menu bar
// into which the active editor window's menus are merged by group number, the Window
// menu with the window list, and the status bar SBar the editor windows write to.

#include "editor/TEditorHost.h"
#include "editor/TMenuGroup.h"

#include <QMainWindow>

#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TFileDialog;
class TShortcutRouter;

class TMainForm : public QMainWindow, public TEditorHost
{
    Q_OBJECT

  public:
    explicit TMainForm(QWidget *Parent = nullptr);
    ~TMainForm() override;

    // TEditorHost
    void SetStatusPanelText(int Panel, const QString &Text) override;
    TEditorForm *NewEditorForm() override;

    QString StatusPanelText(int Panel) const;
    QLabel *StatusPanel(int Panel) const;
    QMdiArea *ClientArea() const { return FClientArea; }
    QMenu *WindowMenu() const { return FWindowMenu; }
    TFileDialog &OpenDialog() { return *FOpenDialog; }
    TShortcutRouter &ShortcutRouter() const { return *FRouter; }
    // The editor windows, in creation order.
    std::vector<TEditorForm *> EditorForms() const;
    // The editor window whose menus are merged in; null when there is none.
    TEditorForm *ActiveEditorForm() const;

    // Rebuilds the window list at the end of the Window menu (also done before it opens).
    void UpdateWindowList();

    // Merges two menu bar definitions: ascending group numbers; where both have a group,
    // the child's menus of that number are shown and the frame's hidden.
    static std::vector<QMenu *> MergeMenus(const TMenuBarDefinition &Frame, const TMenuBarDefinition &Child);

    // Commands.
    void New1Click();
    void Open1Click();
    void Exit1Click();
    void Tile1Click();
    void Cascade1Click();
    void ArrangeIcons1Click();
    void About1Click();

  protected:
    void closeEvent(QCloseEvent *Event) override;
    // A new font resizes the status bar panels.
    void changeEvent(QEvent *Event) override;

  private:
    // closeEvent's work; a failure keeps the frame open.
    void QueryClose(QCloseEvent *Event);
    void CreateMenus();
    void CreateStatusBar();
    // Panel widths for the panels' font: scaled from their reference widths and wide
    // enough for the longest texts they show.
    void UpdatePanelWidths();
    void MergeActiveMenus();
    // The windows Tile and Cascade arrange, shown normal, in stacking order (the active
    // one last): every window that is visible and not minimised.
    std::vector<QMdiSubWindow *> ArrangedWindows() const;

    QMdiArea *FClientArea;
    QMenu *FFileMenu = nullptr;
    QMenu *FWindowMenu = nullptr;
    QMenu *FHelpMenu = nullptr;
    TMenuBarDefinition FMenuGroups;
    std::vector<QLabel *> FPanels;
    std::unique_ptr<TFileDialog> FOpenDialog; // not a QObject
    TShortcutRouter *FRouter;
    QMdiSubWindow *FMergedChild = nullptr;
};

extern TMainForm *MainForm;
