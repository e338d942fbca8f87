#pragma once
// The application object. It catches nothing: the widget and the windows report their
// failures at their own event handlers and slots (TErrorReport::Guard), so no
// exception reaches Qt's event dispatch.

#include <QApplication>

class TApplication : public QApplication
{
    Q_OBJECT

  public:
    // The application title: task bar text and caption of the error report.
    static constexpr const char *Title = "Tesvor INI Editor";

    TApplication(int &Argc, char **Argv);
};
