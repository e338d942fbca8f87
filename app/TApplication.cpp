#include "TApplication.h"

#include "TErrorReport.h"

TApplication::TApplication(int &Argc, char **Argv) : QApplication(Argc, Argv) {}

bool TApplication::notify(QObject *Receiver, QEvent *Event)
{
    try
    {
        return QApplication::notify(Receiver, Event);
    }
    catch (...)
    {
        TErrorReport::ReportCurrentException();
        return false;
    }
}
