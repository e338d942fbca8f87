#pragma once
// A node of the object index tree: its label, its picture and its data value (the
// 0-based line index of its Object line). The picture and the data value live in the
// node itself rather than in the item's role table, which keeps a tree of tens of
// thousands of entries small.

#include <QIcon>
#include <QTreeWidgetItem>

class TObjectIndexNode : public QTreeWidgetItem
{
  public:
    // The role that carries the data value.
    static constexpr int DataRole = Qt::UserRole;

    TObjectIndexNode(const QString &Label, const QIcon &Image, int LineIndex);

    QVariant data(int Column, int Role) const override;
    void setData(int Column, int Role, const QVariant &Value) override;

  private:
    QIcon FImage;
    int FLineIndex;
};
