// The object index: the tree of the document's Object definitions, built when a
// document is opened (right after its first frame is painted) and kept as a snapshot
// of that moment.

#include "TEditorForm.h"

#include "CodePage.h"
#include "ObjectIndex.h"
#include "TEditControl.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace
{

// The data value of a node: the 0-based line index of its Object line (0 for the root).
constexpr int NodeDataRole = Qt::UserRole;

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
    auto *Root = new QTreeWidgetItem(FObjectView, QStringList(QStringLiteral("Objects")));
    Root->setIcon(0, ObjectImage(0));
    Root->setData(0, NodeDataRole, 0);
    Root->setFlags(Root->flags() | Qt::ItemIsEditable);
    const QIcon EntryImage = ObjectImage(1);
    QList<QTreeWidgetItem *> Entries;
    for (const TObjectIndexEntry &Entry : CollectObjectIndex(FEditControl->Lines()))
    {
        auto *Node = new QTreeWidgetItem(QStringList(QString::fromStdString(CodePage::ToUtf8(Entry.Label))));
        Node->setIcon(0, EntryImage);
        Node->setData(0, NodeDataRole, Entry.LineIndex);
        Node->setFlags(Node->flags() | Qt::ItemIsEditable);
        Entries.append(Node);
    }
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
        const int Data = Selected->data(0, NodeDataRole).toInt(&Ok);
        if (Ok)
            Value = Data;
    }
    if (Value == -1)
        return;
    // Row v + 2: the line just below the Object line (rows count from 1); the control
    // limits the row to the last line.
    FEditControl->SetCaretY(Value + 2);
}
