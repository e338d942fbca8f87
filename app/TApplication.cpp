#include "app/TApplication.h"

#include <QSettings>

namespace
{

void KeepToolkitSettingsInProcess()
{
    // A path below /dev/null, where no folder or file can be made: the toolkit keeps
    // what it stores in memory, and nothing is left behind, however the process ends.
    const QString Path = QStringLiteral("/dev/null/settings");
    for (const QSettings::Format Format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(Format, QSettings::UserScope, Path);
}

} // namespace

TApplication::TApplication(int &Argc, char **Argv) : QApplication(Argc, Argv)
{
    KeepToolkitSettingsInProcess();
}
