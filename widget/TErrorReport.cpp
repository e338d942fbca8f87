#include "widget/TErrorReport.h"

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/TSwappableInstance.h"

#include <QApplication>
#include <QMetaObject>
#include <QMessageBox>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{

class TMessageBoxSink final : public TErrorSink
{
  public:
    void ShowError(const std::string &Text) override
    {
        QMessageBox Box(QMessageBox::Critical, QApplication::applicationName(),
                        QString::fromStdString(CodePage::ToUtf8(Text)), QMessageBox::Ok, QApplication::activeWindow());
        Box.exec();
    }
};

TMessageBoxSink TheMessageBoxSink;
constinit TSwappableInstance<TErrorSink> TheSink(TheMessageBoxSink);

} // namespace

TErrorSink &TErrorReport::Sink()
{
    return TheSink.Get();
}

void TErrorReport::SetSink(TErrorSink *Sink)
{
    TheSink.Set(Sink);
}

namespace
{

// The report text of the exception being handled; none for the silent abort.
std::optional<std::string> CurrentExceptionText()
{
    try
    {
        throw;
    }
    catch (const EAbort &)
    {
        return std::nullopt;
    }
    catch (const std::bad_alloc &)
    {
        return ErrorReportText(EOutOfMemory().Message());
    }
    catch (const std::exception &Error)
    {
        return ErrorReportText(Error.what());
    }
    catch (...)
    {
        return ErrorReportText("Unknown error");
    }
}

// Reports recorded inside operations, waiting for their queued call.
std::vector<std::string> Pending;

void ShowPending()
{
    while (!Pending.empty())
    {
        const std::string Text = Pending.front();
        Pending.erase(Pending.begin());
        TErrorReport::Sink().ShowError(Text);
    }
}

} // namespace

void TErrorReport::RunAtEdge(TWork Work, TWork BeforeReport, TShown When)
{
    try
    {
        Work();
    }
    catch (...)
    {
        BeforeReport();
        if (When == TShown::AfterOperation)
            DeferCurrentException();
        else
            ReportCurrentException();
    }
}

void TErrorReport::ReportCurrentException()
{
    if (const std::optional<std::string> Text = CurrentExceptionText())
        Sink().ShowError(*Text);
}

void TErrorReport::DeferCurrentException() noexcept
{
    try
    {
        const std::optional<std::string> Text = CurrentExceptionText();
        // A failure that repeats (each paint of the same row) while its report waits is
        // reported once.
        if (!Text || std::find(Pending.begin(), Pending.end(), *Text) != Pending.end())
            return;
        Pending.push_back(*Text);
        if (Pending.size() != 1)
            return;
        if (QCoreApplication::instance() == nullptr)
            ShowPending();
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), &ShowPending, Qt::QueuedConnection);
    }
    catch (...)
    {
        // Out of memory while recording: the failure is lost, the operation goes on.
    }
}
