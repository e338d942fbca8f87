#include "TErrorReport.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "TSwappableInstance.h"

#include <QApplication>
#include <QMessageBox>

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

void TErrorReport::ReportCurrentException()
{
    try
    {
        throw;
    }
    catch (const EAbort &)
    {
    }
    catch (const std::bad_alloc &)
    {
        Sink().ShowError(ErrorReportText(EOutOfMemory().Message()));
    }
    catch (const std::exception &Error)
    {
        Sink().ShowError(ErrorReportText(Error.what()));
    }
    catch (...)
    {
        Sink().ShowError(ErrorReportText("Unknown error"));
    }
}
