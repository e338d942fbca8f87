/*
 * Hands a dialog's stored settings to the current TUserDialogs object and turns its filter string
 * into the entries that Qt understands.
 */
#include "editor/TFileDialog.h"

#include "editor/TUserDialogs.h"

bool TFileDialog::Execute(QWidget *Parent)
{
    return TUserDialogs::Instance().RunFileDialog(Parent, *this);
}

QStringList TFileDialog::QtFilters() const
{
    return QtFiltersOf(FFilter);
}

QStringList TFileDialog::QtFiltersOf(const QString &Filter)
{
    QStringList Result;
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    // Parts are taken in pairs, so a last description without patterns is dropped: "A|*.a|B" gives
    // the one entry "A (*.a)".
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2)
    {
        QString Description = Parts[I].trimmed();
        // A description that already lists its patterns in parentheses loses them: Qt
        // reads the patterns from the last parenthesised group.
        if (Description.endsWith(QLatin1Char(')')))
        {
            const qsizetype Open = Description.lastIndexOf(QLatin1Char('('));
            if (Open >= 0)
                Description = Description.left(Open).trimmed();
        }
        QStringList Patterns;
        for (QString Pattern : Parts[I + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
        {
            Pattern = Pattern.trimmed();
            Patterns << (Pattern == QLatin1String("*.*") ? QStringLiteral("*") : Pattern);
        }
        // For example, "Texts (*.txt)|*.txt;*.*" has become "Texts" with the patterns "*.txt" and
        // "*", and is added as "Texts (*.txt *)".
        Result << Description + QStringLiteral(" (") + Patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return Result;
}
