#include "TApplication.h"

#include <QSettings>
#include <QTemporaryDir>

namespace
{

// Removed with its content at the end of the process.
QTemporaryDir &ToolkitSettingsDir()
{
    static QTemporaryDir Dir;
    return Dir;
}

void KeepToolkitSettingsInProcess()
{
    // Without a temporary folder the settings go where no file can be made: a path
    // below /dev/null.
    const QString Path =
        ToolkitSettingsDir().isValid() ? ToolkitSettingsDir().path() : QStringLiteral("/dev/null/settings");
    for (const QSettings::Format Format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(Format, QSettings::UserScope, Path);
}

} // namespace

TApplication::TApplication(int &Argc, char **Argv) : QApplication(Argc, Argv)
{
    KeepToolkitSettingsInProcess();
}
