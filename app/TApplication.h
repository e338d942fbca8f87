#pragma once
// The application object. It catches nothing: the widget and the windows report their
// failures at their own event handlers and slots (TErrorReport's exception edge), so
// no exception reaches Qt's event dispatch. It keeps the toolkit's own settings (the file
// dialogs' history and last folder) out of the user's configuration and off the disk:
// they stay in the process's memory, so nothing is kept between runs.

#include <QApplication>

class TApplication : public QApplication
{
    Q_OBJECT

  public:
    // The application title: task bar text and caption of the error report.
    static constexpr const char *Title = "Tesvor INI Editor";

    TApplication(int &Argc, char **Argv);
};
