#pragma once
// The application's error report and the Qt layer's exception edge: every event
// handler, slot and timer callback of the widget and the windows runs its work under
// Guard, so nothing unwinds through Qt's dispatch. Every exception that escapes a
// command or a window event ends up here: its message, with the full stop rule of ErrorReportText, is shown
// in a message box captioned with the application title (the application name), with the stop icon and OK.
// EAbort is the silent abort and shows nothing. The box goes through a sink so tests
// can read the messages instead. A failure inside an operation that is still under way
// (GuardInside) is shown once the operation has returned.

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
    // Records the exception being handled and reports it from a queued call, once the
    // event loop is back: for failures inside an operation still under way.
    static void DeferCurrentException();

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
    // Guard as a slot or callback: the callable that runs Command under Guard, for
    // connect and for the handlers the dialogs call.
    template <class TCommand> static auto Slot(TCommand Command)
    {
        return [Command]() { Guard(Command); };
    }
    template <class TCommand, class TCleanup> static auto Slot(TCommand Command, TCleanup BeforeReport)
    {
        return [Command, BeforeReport]() { Guard(Command, BeforeReport); };
    }
    // For code that runs inside an operation still under way: the model's notifications
    // while it delivers them, a paint. A failure is recorded and shown after the
    // operation has returned (a queued call), so the report's message box lets no input
    // into the half-done operation.
    template <class TCommand> static void GuardInside(TCommand &&Command) noexcept
    {
        try
        {
            Command();
        }
        catch (...)
        {
            DeferCurrentException();
        }
    }
};
