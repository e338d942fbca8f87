#include "app/ProgramIcon.h"

#include <QDirIterator>

QIcon ProgramIcon()
{
    // One picture per size (data/icons), so small sizes stay sharp.
    QIcon Icon;
    QDirIterator Sizes(QStringLiteral(":/ProgramIcon"));
    while (Sizes.hasNext())
        Icon.addFile(Sizes.next());
    return Icon;
}
