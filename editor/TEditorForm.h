#pragma once
// An editor window: a child window of the frame showing one document, with the object
// index at the left and the editor control at the right. It owns its highlighter,
// search engine, exporter, dialogs, menus and actions; closing the window destroys
// them. Its menus are merged into the frame's menu bar while it is active.
//
// The source is split by concern: TEditorForm.cpp (components, creation, document
// commands, closing), TEditorFormMenus.cpp (menus and pictures), TEditorFormStatus.cpp
// (status reports and bookmarks), TEditorFormObjectIndex.cpp, TEditorFormSearch.cpp and
// TEditorFormExport.cpp.

#include "editcontrol/TEditControlTypes.h"
#include "editor/TFindDialog.h"
#include "editor/TMenuGroup.h"
#include "editor/TUserDialogs.h"

#include <QMdiSubWindow>

#include <array>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QSplitter;
class QTreeWidget;
class TEditControl;
class TEditorHost;
class TFileDialog;
class TGeneralHighlighter;
class THTMLExporter;
class TReplaceDialog;
class TTextSearch;

class TEditorForm : public QMdiSubWindow
{
    Q_OBJECT

  public:
    // Creates the window with its components and runs FormCreate; an error there is
    // reported and the window opens all the same.
    explicit TEditorForm(TEditorHost *Host, QWidget *Parent = nullptr);
    ~TEditorForm() override;

    // --- Document ----------------------------------------------------------------------
    // Loads the file at Path (caption, FFileName, read, caret, repaint); the object
    // index of the text read is built right after, once the window has been painted.
    void OpenDocument(const QString &Path);
    // Writes the text to Path, or to FFileName when Path is empty; then clears the
    // modified state and disables Save. When the file at FFileName existed but could not
    // be read by OpenDocument, writing to it first asks whether to replace it; No writes
    // nothing.
    void SaveDocument(const QString &Path);
    void BuildObjectIndex();
    // The object index of the opened document is still to be built; ObjectView builds it
    // first.
    bool ObjectIndexPending() const { return FObjectIndexPending; }
    void RunSearch(bool Replacing, bool Backwards);

    // --- Handlers ----------------------------------------------------------------------
    void FormCreate();
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Exit1Click();
    void Undo1Click();
    void Redo1Click();
    void Cut2Click();
    void Copy2Click();
    void Paste2Click();
    void SelectAll2Click();
    void Find1Click();
    void Replace1Click();
    void SearchAgain1Click();
    void FindDialog1Find();
    void ReplaceDialog1Replace();
    void ReplaceDialog1Find();
    void ExportHTML1Click();
    void ExportHTMLSelected1Click();
    void Action1Execute(QAction *Action);
    void BookMark02Click(QAction *Entry);
    void ObjectViewDblClick();
    void EditControlStatusChange(TObject *Sender, TStatusChanges Changes);

    // --- Parts -------------------------------------------------------------------------
    const TMenuBarDefinition &MenuBarGroups() const { return FMenuBar; }
    TEditControl &EditControl() const { return *FEditControl; }
    QTreeWidget *ObjectView();
    QSplitter *Splitter1() const { return FSplitter1; }
    TGeneralHighlighter &GeneralHighlighter1() const { return *FGeneralHighlighter1; }
    TTextSearch &TextSearch1() const { return *FTextSearch1; }
    THTMLExporter &HTMLExporter1() const { return *FHTMLExporter1; }
    TFileDialog &OpenDialog() const { return *FOpenDialog; }
    TFileDialog &SaveDialog() const { return *FSaveDialog; }
    TFindDialog &FindDialog1() const { return *FFindDialog1; }
    TReplaceDialog &ReplaceDialog1() const { return *FReplaceDialog1; }
    QMenu *EditMenu() const { return FEditMenu; }
    QAction *Save1() const { return FSave1; }
    QAction *Undo1() const { return FUndo1; }
    QAction *Redo1() const { return FRedo1; }
    // Action1 to Action10: the bookmark toggles 0 to 9.
    QAction *BookmarkAction(int Number) const { return FActions[static_cast<std::size_t>(Number)]; }

    // --- Fields ------------------------------------------------------------------------
    const std::string &GetSearchText() const { return FSearchText; }
    const std::string &GetReplaceText() const { return FReplaceText; }
    bool GetMatchCase() const { return FMatchCase; }
    bool GetWholeWord() const { return FWholeWord; }
    bool GetReplaceAll() const { return FReplaceAll; }
    bool GetInsertMode() const { return FInsertMode; }
    const QString &GetFileName() const { return FFileName; }
    // Whether the file at FFileName existed when OpenDocument failed to read it, and has
    // not been written by this window since.
    bool GetFileUnread() const { return FFileUnread; }

    // --- Closing -----------------------------------------------------------------------
    // "Save changes to <caption>?", the question closing asks about a modified document,
    // with this window brought to the front first.
    TSaveChangesAnswer AskSaveChanges();
    // Carries out an answer to that question: Save saves (through Save As when the window
    // has no file name) and reports a failure. True when the window may close: Discard,
    // or a save that succeeded.
    bool ApplySaveChangesAnswer(TSaveChangesAnswer Answer);
    // Closes the window without asking, for a caller that has asked already.
    bool CloseAnswered();

  protected:
    // Asks about a modified document (unless the caller has asked already); Cancel, or
    // a save that fails or is cancelled, keeps the window open.
    void closeEvent(QCloseEvent *Event) override;

  private:
    // closeEvent's work; a failure keeps the window open.
    void QueryClose(QCloseEvent *Event);
    void CreateComponents();
    void CreateMenus();
    QMenu *CreateBookmarkMenus(QMenu *Parent, bool Toggle);
    // Connects an entry to a handler run under the application's error report.
    template <class THandler> void Bind(QAction *Entry, THandler Handler);
    // Shows a find or replace dialog; one that was hidden opens at the top right of the
    // frame's client area.
    void ShowSearchDialog(TFindDialog *Dialog);
    // Moves an open dialog that covers the selection (the match just found) off it.
    void KeepSearchDialogOffSelection(TFindDialog *Dialog);
    // The visible part of the selection's rows on the screen; empty when none shows.
    QRect SelectionScreenRect() const;
    std::string PathBytes(const QString &Path) const;

    TEditorHost *FHost;
    std::string FSearchText;
    std::string FReplaceText;
    bool FMatchCase = false;
    bool FWholeWord = false;
    bool FReplaceAll = false;
    bool FInsertMode = false;
    QString FFileName;
    bool FFileUnread = false;
    bool FCloseAnswered = false;

    QTreeWidget *FObjectView = nullptr;
    bool FObjectIndexPending = false;
    QSplitter *FSplitter1 = nullptr;
    TEditControl *FEditControl = nullptr;
    std::unique_ptr<TGeneralHighlighter> FGeneralHighlighter1;
    std::unique_ptr<TTextSearch> FTextSearch1;
    std::unique_ptr<THTMLExporter> FHTMLExporter1;
    std::unique_ptr<TFileDialog> FOpenDialog;
    std::unique_ptr<TFileDialog> FSaveDialog;
    TFindDialog *FFindDialog1 = nullptr;
    TReplaceDialog *FReplaceDialog1 = nullptr;

    TMenuBarDefinition FMenuBar;
    QMenu *FEditMenu = nullptr;
    QAction *FSave1 = nullptr;
    QAction *FUndo1 = nullptr;
    QAction *FRedo1 = nullptr;
    std::array<QAction *, 10> FActions{};
};

// The editor window created last.
extern TEditorForm *EditorForm;
