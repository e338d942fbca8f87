#pragma once
// A file-open or file-save dialog as a component: its settings and its last result
// live in the object, so a dialog offers the last confirmed name and filter entry
// again the next time it runs.
//
// Filter uses the "Description|patterns|Description|patterns" form, patterns separated
// by ";". QtFilters turns it into Qt's "Description (patterns)" entries, where the
// pattern *.* means every file (a name without a dot matches too).

#include <QString>
#include <QStringList>

class QWidget;

class TFileDialog
{
  public:
    enum class TKind
    {
        fdOpen,
        fdSave
    };

    explicit TFileDialog(TKind Kind) : FKind(Kind) {}

    TKind GetKind() const { return FKind; }
    QString GetFilter() const { return FFilter; }
    void SetFilter(const QString &Filter) { FFilter = Filter; }
    // 1-based entry of the filter chosen last (or to be offered first).
    int GetFilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Index) { FFilterIndex = Index; }
    QString GetFileName() const { return FFileName; }
    void SetFileName(const QString &FileName) { FFileName = FileName; }
    QString GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &Extension) { FDefaultExt = Extension; }
    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString &Title) { FTitle = Title; }

    // Runs the dialog through TUserDialogs; true when the user confirmed a name.
    bool Execute(QWidget *Parent);

    QStringList QtFilters() const;
    static QStringList QtFiltersOf(const QString &Filter);

  private:
    TKind FKind;
    QString FFilter;
    int FFilterIndex = 1;
    QString FFileName;
    QString FDefaultExt;
    QString FTitle;
};
