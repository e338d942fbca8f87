// The object index: the tree of the document's Object definitions, built when a
// document is opened (right after its first frame is painted) and kept as a snapshot
// of that moment.

#include "editor/TEditorForm.h"

#include "platform/CodePage.h"
#include "editorsettings/ObjectIndex.h"
#include "widget/TEditControl.h"
#include "editor/TObjectIndexNode.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace
{

// The pictures of the object pictures list: 0 the root, 1 an entry.
QIcon ObjectImage(int Index)
{
    return Index == 0
               ? QIcon::fromTheme(QStringLiteral("folder"), QApplication::style()->standardIcon(QStyle::SP_DirIcon))
               : QIcon::fromTheme(QStringLiteral("text-x-generic"),
                                  QApplication::style()->standardIcon(QStyle::SP_FileIcon));
}

} // namespace

QTreeWidget *TEditorForm::ObjectView()
{
    if (FObjectIndexPending)
        BuildObjectIndex();
    return FObjectView;
}

void TEditorForm::BuildObjectIndex()
{
    FObjectIndexPending = false;
    FObjectView->clear();
    // The root's data value is 0; each entry's is the line index of its Object line.
    auto *Root = new TObjectIndexNode(QStringLiteral("Objects"), ObjectImage(0), 0);
    FObjectView->addTopLevelItem(Root);
    const QIcon EntryImage = ObjectImage(1);
    QList<QTreeWidgetItem *> Entries;
    for (const TObjectIndexEntry &Entry : CollectObjectIndex(FEditControl->Lines()))
        Entries.append(
            new TObjectIndexNode(QString::fromStdString(CodePage::ToUtf8(Entry.Label)), EntryImage, Entry.LineIndex));
    // One insertion for all entries: a large document has tens of thousands of them.
    Root->addChildren(Entries);
    Root->setExpanded(false);
}

void TEditorForm::ObjectViewDblClick()
{
    int Value = -1;
    if (const QTreeWidgetItem *Selected = FObjectView->currentItem(); Selected != nullptr && Selected->isSelected())
    {
        bool Ok = false;
        const int Data = Selected->data(0, TObjectIndexNode::DataRole).toInt(&Ok);
        if (Ok)
            Value = Data;
    }
    if (Value == -1)
        return;
    // Row v + 2: the line just below the Object line (rows count from 1); the control
    // limits the row to the last line.
    FEditControl->SetCaretY(Value + 2);
}
