#pragma once
// The application's error report and the Qt layer's exception edge: every event
// handler, slot and timer callback of the widget and the windows runs its work under
// Guard, so nothing unwinds through Qt's dispatch. Every exception that escapes a
// command or a window event ends up here: its message, with the full stop rule of ErrorReportText, is shown
// in a message box captioned with the application title (the application name), with the stop icon and OK.
// EAbort is the silent abort and shows nothing. The box goes through a sink so tests
// can read the messages instead.

#include <exception>
#include <string>

class TErrorSink
{
  public:
    virtual ~TErrorSink() = default;
    // Text is the full report text (8-bit, code page bytes).
    virtual void ShowError(const std::string &Text) = 0;
};

class TErrorReport
{
  public:
    // The sink in use; a message box sink until another is installed. Passing null
    // restores the message box.
    static TErrorSink &Sink();
    static void SetSink(TErrorSink *Sink);

    // Reports the exception being handled (call inside a catch block).
    static void ReportCurrentException();

    // Runs Command and reports whatever it throws; the application goes on.
    template <class TCommand> static void Guard(TCommand &&Command)
    {
        Guard(static_cast<TCommand &&>(Command), [] {});
    }
    // The same; after a failure BeforeReport (which must not throw) runs before the
    // report is shown, e.g. to stop a timer the report's message box would let fire.
    template <class TCommand, class TCleanup> static void Guard(TCommand &&Command, TCleanup &&BeforeReport)
    {
        try
        {
            Command();
        }
        catch (...)
        {
            BeforeReport();
            ReportCurrentException();
        }
    }
};
