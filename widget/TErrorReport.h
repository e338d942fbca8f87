#pragma once
// The application's error report and the Qt layer's exception edge. Every Qt entry
// point of the widget and the windows (event overrides, the event filter, slots, the
// dialogs' handlers, timer callbacks, the model's notifications to the widget) runs its
// work through RunAtEdge, the one place that catches, so nothing unwinds through Qt's
// dispatch; Guard, Slot and GuardInside only say how the work is called and when its
// failure is shown. Every exception that escapes a command or a window event ends up
// here: its message, with the full stop rule of ErrorReportText, is shown in a message
// box captioned with the application title (the application name), with the stop icon
// and OK. EAbort is the silent abort and shows nothing. The box goes through a sink so
// tests can read the messages instead. A failure inside an operation that is still
// under way (GuardInside) is shown once the operation has returned.

#include <memory>
#include <string>
#include <type_traits>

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

    // A callable borrowed for the length of one call at the edge (nothing is copied or
    // allocated, so entering the edge cannot fail).
    class TWork
    {
      public:
        template <class TCallable>
        requires(!std::is_same_v<std::remove_cvref_t<TCallable>, TWork>) TWork(TCallable &&Callable)
        noexcept
            : FCallable(const_cast<void *>(static_cast<const void *>(std::addressof(Callable)))),
              FCall([](void *Target) { (*static_cast<std::remove_reference_t<TCallable> *>(Target))(); })
        {
        }
        void operator()() const { FCall(FCallable); }

      private:
        void *FCallable;
        void (*FCall)(void *);
    };

    // When a failure at the edge is shown.
    enum class TShown
    {
        Now,           // the report's message box comes up before the edge returns
        AfterOperation // from a queued call, once the operation under way has returned
    };

    // The exception edge: runs Work; if it throws, BeforeReport (which must not throw)
    // runs, e.g. to stop a timer or a drag the report's message box would let go on,
    // and the failure is reported as When says.
    static void RunAtEdge(TWork Work, TWork BeforeReport, TShown When);

    // Runs Command and reports whatever it throws; the application goes on.
    template <class TCommand> static void Guard(TCommand &&Command)
    {
        RunAtEdge(
            Command, [] {}, TShown::Now);
    }
    // The same, with BeforeReport run after a failure before the report is shown.
    template <class TCommand, class TCleanup> static void Guard(TCommand &&Command, TCleanup &&BeforeReport)
    {
        RunAtEdge(Command, BeforeReport, TShown::Now);
    }
    // Guard as a slot or callback: the callable that runs Command at the edge, for
    // connect and for the handlers the dialogs call.
    template <class TCommand> static auto Slot(TCommand Command)
    {
        return [Command]() {
            RunAtEdge(
                Command, [] {}, TShown::Now);
        };
    }
    template <class TCommand, class TCleanup> static auto Slot(TCommand Command, TCleanup BeforeReport)
    {
        return [Command, BeforeReport]() { RunAtEdge(Command, BeforeReport, TShown::Now); };
    }
    // For code that runs inside an operation still under way: the model's notifications
    // while it delivers them, a paint. A failure is recorded and shown after the
    // operation has returned (a queued call), so the report's message box lets no input
    // into the half-done operation.
    template <class TCommand> static void GuardInside(TCommand &&Command) noexcept
    {
        RunAtEdge(
            Command, [] {}, TShown::AfterOperation);
    }

  private:
    // Report the exception being handled (call inside a catch block): now, or recorded
    // and shown from a queued call once the event loop is back.
    static void ReportCurrentException();
    static void DeferCurrentException() noexcept;
};
