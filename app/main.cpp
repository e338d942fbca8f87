// tesvor-editor: start-up of the application.

#include "app/ProgramIcon.h"
#include "app/TAbForm.h"
#include "app/TApplication.h"
#include "widget/TErrorReport.h"
#include "app/TMainForm.h"
#include "widget/TQtClipboard.h"

int main(int argc, char **argv)
{
    TApplication Application(argc, argv);
    // The application name is the title; the display name stays unset so window
    // captions are shown exactly as set.
    Application.setApplicationName(QString::fromLatin1(TApplication::Title));
    // Desktops match the running program to its desktop entry and icon by this name.
    Application.setDesktopFileName(QStringLiteral("tesvor-editor"));
    Application.setWindowIcon(ProgramIcon());
    // Exports copied to the clipboard reach the system clipboard (HTML as text/html).
    TQtClipboard SystemClipboard;
    SetClipboard(&SystemClipboard);
    TErrorReport::Guard([&Application] {
        TMainForm Frame;
        TAbForm About(&Frame);
        AbForm = &About;
        Frame.show();
        Application.exec();
        AbForm = nullptr;
    });
    return 0;
}
