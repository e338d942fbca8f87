/*
 * Builds an editor window and carries its document from opening to closing. The constructor makes
 * the components, then the menus, and runs FormCreate last. OpenDocument sets FFileName and
 * FFileUnread, which SaveDocument reads to choose its target and to decide whether to ask first.
 * Closing depends on the control's modified state: a save clears it only after the write
 * succeeded, and ApplySaveChangesAnswer reads it to tell whether the window may go.
 */
#include "editor/TEditorForm.h"

#include "editorsettings/EditorWindowExport.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "highlight/KeywordFile.h"
#include "widget/TEditControl.h"
#include "editor/TEditorHost.h"
#include "widget/TErrorReport.h"
#include "editor/TFileDialog.h"
#include "highlight/TGeneralHighlighter.h"
#include "export/THTMLExporter.h"
#include "editor/TReplaceDialog.h"
#include "search/TTextSearch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>

#include <filesystem>
#include <system_error>

TEditorForm *EditorForm = nullptr;

namespace
{

const char *const InitialText = "Command & Conquer Generals";
const char *const DocumentDefaultExt = ".ini";

} // namespace

TEditorForm::TEditorForm(TEditorHost *Host, QWidget *Parent) : QMdiSubWindow(Parent), FHost(Host)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("EDIT"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("text-x-generic"), style()->standardIcon(QStyle::SP_FileIcon)));
    CreateComponents();
    CreateMenus();
    FEditControl->SetPopupMenu(FEditMenu);
    TErrorReport::Guard([this] { FormCreate(); });
}

TEditorForm::~TEditorForm()
{
    // The hook goes first, so that nothing the control reports while it is destroyed reaches this
    // window. Left to the splitter, the control would be deleted by the base class destructor,
    // after the unique_ptr members it refers to had gone.
    FEditControl->OnStatusChange = nullptr;
    // The control refers to the highlighter and the search engine, the exporter to the
    // highlighter: the control goes first, the components it uses after it.
    delete FEditControl;
    FEditControl = nullptr;
    // A window created later may have taken the global over; it must not be cleared then.
    if (EditorForm == this)
        EditorForm = nullptr;
}

void TEditorForm::CreateComponents()
{
    // The highlighter comes first because the exporter and the control are given a plain pointer
    // to it.
    FGeneralHighlighter1 = std::make_unique<TGeneralHighlighter>();
    ApplyEditorWindowSettings(*FGeneralHighlighter1);
    FTextSearch1 = std::make_unique<TTextSearch>();
    FHTMLExporter1 = std::make_unique<THTMLExporter>();
    ApplyEditorWindowExportSettings(*FHTMLExporter1, FGeneralHighlighter1.get());

    FOpenDialog = std::make_unique<TFileDialog>(TFileDialog::TKind::fdOpen);
    FOpenDialog->SetDefaultExt(QString::fromLatin1(DocumentDefaultExt));
    FOpenDialog->SetFilter(QString::fromLatin1(EditorWindowDefaultFilter));
    FSaveDialog = std::make_unique<TFileDialog>(TFileDialog::TKind::fdSave);
    FSaveDialog->SetDefaultExt(QString::fromLatin1(DocumentDefaultExt));
    FSaveDialog->SetFilter(QString::fromLatin1(EditorWindowDefaultFilter));
    FSaveDialog->SetTitle(QStringLiteral("Save"));

    FSplitter1 = new QSplitter(Qt::Horizontal, this);
    FSplitter1->setHandleWidth(2);
    FSplitter1->setChildrenCollapsible(false);

    FObjectView = new QTreeWidget(FSplitter1);
    FObjectView->setObjectName(QStringLiteral("ObjectView"));
    FObjectView->setHeaderHidden(true);
    FObjectView->setFont(QFont(QStringLiteral("Arial"), 9));
    FObjectView->setIndentation(19);
    FObjectView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(FObjectView, &QTreeWidget::itemDoubleClicked, this, TErrorReport::Slot([this] { ObjectViewDblClick(); }));

    FEditControl = new TEditControl(FSplitter1);
    FEditControl->setObjectName(QStringLiteral("EditControl"));
    FEditControl->SetHighlighter(FGeneralHighlighter1.get());
    FEditControl->SetSearchEngine(FTextSearch1.get());
    FEditControl->Lines().Add(InitialText);

    FSplitter1->setStretchFactor(0, 0);
    FSplitter1->setStretchFactor(1, 1);
    FSplitter1->setSizes({169, 400});
    setWidget(FSplitter1);
    setTabOrder(FObjectView, FEditControl);
    resize(600, 400);

    FFindDialog1 = new TFindDialog(this);
    FFindDialog1->OnFind = TErrorReport::Slot([this] { FindDialog1Find(); });
    FReplaceDialog1 = new TReplaceDialog(this);
    FReplaceDialog1->OnReplace = TErrorReport::Slot([this] { ReplaceDialog1Replace(); });
    FReplaceDialog1->OnFind = TErrorReport::Slot([this] { ReplaceDialog1Find(); });

    // Hooked last, so building the window reports nothing but the insert mode.
    FEditControl->OnStatusChange = [this](TObject *Sender, TStatusChanges Changes) {
        TErrorReport::GuardInside([&] { EditControlStatusChange(Sender, Changes); });
    };
}

void TEditorForm::FormCreate()
{
    // The window starts in insert mode and says so also when the keyword file fails to
    // load; the failure is then reported by the caller.
    const auto ShowInsertMode = [this] {
        FInsertMode = true;
        FHost->SetStatusPanelText(2, QStringLiteral("Insert"));
    };
    try
    {
        const std::string KeywordFile = KeywordFileBesideExecutable();
        if (!KeywordFile.empty())
            LoadKeywordFileIfPresent(*FGeneralHighlighter1, KeywordFile);
    }
    catch (...)
    {
        ShowInsertMode();
        throw;
    }
    ShowInsertMode();
}

std::string TEditorForm::PathBytes(const QString &Path) const
{
    return QFile::encodeName(Path).toStdString();
}

void TEditorForm::OpenDocument(const QString &Path)
{
    // Name and caption are set before the read and stay when it fails, so a later Save writes to
    // this path and can create the file.
    setWindowTitle(Path);
    FFileName = Path;
    FFileUnread = false;
    try
    {
        FEditControl->Lines().LoadFromFile(PathBytes(Path));
    }
    catch (...)
    {
        // A name that does not exist is how a new named file is made; a file that exists
        // (or may: its folder cannot be searched) keeps content this window never held.
        std::error_code Error;
        // This overload of status does not throw. A missing file gives not_found and leaves the
        // flag false; a type that cannot be determined differs from not_found, so the flag becomes
        // true and SaveDocument will ask.
        FFileUnread = std::filesystem::status(PathBytes(Path), Error).type() != std::filesystem::file_type::not_found;
        throw;
    }
    FEditControl->UpdateCaret();
    QCoreApplication::processEvents();
    // After the first frame: queued before any input that comes after the painting, so
    // the index is still that of the text read.
    FObjectIndexPending = true;
    // Queued to this window, so Qt drops the call if the window is destroyed first. A failed read
    // does not get here, as its exception has left the function.
    QMetaObject::invokeMethod(this, TErrorReport::Slot([this] { ObjectView(); }), Qt::QueuedConnection);
}

void TEditorForm::SaveDocument(const QString &Path)
{
    // With FFileName a.ini, both an empty Path and a.ini mean the opened file; b.ini is written
    // without the question and leaves FFileName and FFileUnread as they are.
    const bool ToOpenedFile = Path.isEmpty() || Path == FFileName;
    if (ToOpenedFile && FFileUnread &&
        !TUserDialogs::Instance().AskYesNo(
            this, QStringLiteral("%1 could not be read when it was opened. Replace it?").arg(FFileName)))
        return;
    // If writing throws, the lines below are skipped: the document stays modified and Save keeps
    // its state.
    FEditControl->Lines().SaveToFile(PathBytes(ToOpenedFile ? FFileName : Path));
    if (ToOpenedFile)
        FFileUnread = false;
    FHost->SetStatusPanelText(1, QString());
    FSave1->setEnabled(false);
    FEditControl->SetModified(false);
}

void TEditorForm::New1Click()
{
    FHost->NewEditorForm();
}

void TEditorForm::Open1Click()
{
    if (!FOpenDialog->Execute(this))
        return;
    FHost->NewEditorForm();
    // EditorForm is the window created last, so the file opens in the new window and not in this
    // one.
    EditorForm->OpenDocument(FOpenDialog->GetFileName());
}

void TEditorForm::Save1Click()
{
    SaveDocument(QString());
}

void TEditorForm::SaveAs1Click()
{
    // Set on each call, because the HTML export uses the same dialog and leaves its own filter in
    // it.
    FSaveDialog->SetFilter(QString::fromStdString(FGeneralHighlighter1->GetDefaultFilter()));
    if (FSaveDialog->Execute(this))
        SaveDocument(FSaveDialog->GetFileName());
}

void TEditorForm::Exit1Click()
{
    close();
}

void TEditorForm::Undo1Click()
{
    FEditControl->Undo();
}

void TEditorForm::Redo1Click()
{
    FEditControl->Redo();
}

void TEditorForm::Cut2Click()
{
    FEditControl->CutToClipboard();
}

void TEditorForm::Copy2Click()
{
    FEditControl->CopyToClipboard();
}

void TEditorForm::Paste2Click()
{
    if (FEditControl->CanPaste())
        FEditControl->PasteFromClipboard();
}

void TEditorForm::SelectAll2Click()
{
    FEditControl->SelectAll();
}

TSaveChangesAnswer TEditorForm::AskSaveChanges()
{
    // The window asked about comes to the front first, restored when minimised.
    if (isMinimized())
        showNormal();
    if (mdiArea() != nullptr)
        mdiArea()->setActiveSubWindow(this);
    raise();
    return TUserDialogs::Instance().AskSaveChanges(this, windowTitle());
}

bool TEditorForm::ApplySaveChangesAnswer(TSaveChangesAnswer Answer)
{
    switch (Answer)
    {
    case TSaveChangesAnswer::scaCancel:
        return false;
    case TSaveChangesAnswer::scaDiscard:
        return true;
    case TSaveChangesAnswer::scaSave:
        break;
    }
    // Guard reports an exception and returns, so success is read from the modified state. A
    // cancelled Save As or a No to replacing the file writes nothing, leaves that state set and
    // gives false.
    TErrorReport::Guard([this] {
        if (FFileName.isEmpty())
            SaveAs1Click();
        else
            SaveDocument(QString());
    });
    return !FEditControl->GetModified();
}

bool TEditorForm::CloseAnswered()
{
    // close() runs closeEvent before it returns, so the flag must be set first. A refused close
    // resets it, or the next close would drop changes without asking.
    FCloseAnswered = true;
    const bool Closed = close();
    if (!Closed)
        FCloseAnswered = false;
    return Closed;
}

void TEditorForm::closeEvent(QCloseEvent *Event)
{
    // A close event starts out accepted; without the ignore on failure the window would close and
    // delete itself after an error.
    TErrorReport::Guard([this, Event] { QueryClose(Event); }, [Event] { Event->ignore(); });
}

void TEditorForm::QueryClose(QCloseEvent *Event)
{
    // The tests run left to right: CloseAnswered or an unmodified document skips the question.
    // Discard lets the close go on while the document is still modified.
    if (!FCloseAnswered && FEditControl->GetModified() && !ApplySaveChangesAnswer(AskSaveChanges()))
    {
        Event->ignore();
        return;
    }
    FFindDialog1->close();
    FReplaceDialog1->close();
    QMdiSubWindow::closeEvent(Event);
}
