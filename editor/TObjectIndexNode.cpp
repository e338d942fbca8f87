/*
 * Answers the picture and the data value of column 0 from two fields and leaves the rest to
 * QTreeWidgetItem, so data and setData must single out the same roles.
 */
#include "editor/TObjectIndexNode.h"

TObjectIndexNode::TObjectIndexNode(const QString &Label, const QIcon &Image, int LineIndex)
    : QTreeWidgetItem(QStringList(Label), UserType), FImage(Image), FLineIndex(LineIndex)
{
    setFlags(flags() | Qt::ItemIsEditable);
}

QVariant TObjectIndexNode::data(int Column, int Role) const
{
    if (Column == 0 && Role == Qt::DecorationRole)
        return FImage;
    if (Column == 0 && Role == DataRole)
        return FLineIndex;
    return QTreeWidgetItem::data(Column, Role);
}

void TObjectIndexNode::setData(int Column, int Role, const QVariant &Value)
{
    if (Column == 0 && Role == Qt::DecorationRole)
        FImage = Value.value<QIcon>();
    else if (Column == 0 && Role == DataRole)
        FLineIndex = Value.toInt();
    else
    {
        QTreeWidgetItem::setData(Column, Role, Value);
        return;
    }
    // The base class announces the changes it stores itself; a change to the two fields must be
    // announced here.
    emitDataChanged();
}
