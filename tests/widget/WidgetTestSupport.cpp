/*
 * Puts a real editor control on an offscreen display and lets tests fill it, focus it and measure
 * what it painted. The harness constructor makes the application first, since no widget can exist
 * without one, then attaches the highlighter and shows the control. The methods that change or
 * grab the view process pending events, so a test reads a settled state. The ink functions compare
 * an image's pixels with one exact background colour.
 */
#include "WidgetTestSupport.h"

#include "editorsettings/EditorWindowHighlighting.h"

#include <QApplication>

namespace WidgetTest
{

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps references to these arguments for its whole life, so they must be static.
    static int Argc = 1;
    static char Name[] = "widget_tests";
    static char *Argv[] = {Name, nullptr};
    // Qt picks its platform plugin while the application is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(Argc, Argv);
}

THarness::THarness(QSize Size)
{
    EnsureApplication();
    ApplyEditorWindowSettings(FHighlighter);
    FEdit = std::make_unique<TEditControl>();
    FEdit->SetHighlighter(&FHighlighter);
    FEdit->SetCaretBlinkInterval(0);
    FEdit->resize(Size);
    FEdit->show();
    QApplication::processEvents();
    // The only window gets the focus; the caret is wanted only where a test asks.
    FEdit->clearFocus();
    QApplication::processEvents();
}

THarness::~THarness()
{
    // The highlighter is detached while both objects still exist.
    FEdit->SetHighlighter(nullptr);
}

void THarness::SetLines(std::initializer_list<std::string> Lines)
{
    SetLines(std::vector<std::string>(Lines));
}

void THarness::SetLines(const std::vector<std::string> &Lines)
{
    FEdit->Lines().Clear();
    for (const std::string &Line : Lines)
        FEdit->Lines().Add(Line);
    FEdit->UpdateCaret();
    QApplication::processEvents();
}

std::vector<std::string> THarness::GetLines() const
{
    std::vector<std::string> Result;
    for (int I = 0; I < FEdit->Lines().GetCount(); ++I)
        Result.emplace_back(FEdit->Lines().Get(I));
    return Result;
}

void THarness::Focus()
{
    FEdit->activateWindow();
    QApplication::setActiveWindow(FEdit.get());
    FEdit->setFocus();
    QApplication::processEvents();
}

QImage THarness::Grab()
{
    QApplication::processEvents();
    return FEdit->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint THarness::CellCentre(int Row, int Column) const
{
    return FEdit->CellRect(Row, Column).center();
}

int InkCount(const QImage &Image, const QRect &Rect, QColor Background)
{
    int Count = 0;
    // Clipping to the image keeps pixelColor within its valid coordinates.
    const QRect Inside = Rect & Image.rect();
    for (int Y = Inside.top(); Y <= Inside.bottom(); ++Y)
        for (int X = Inside.left(); X <= Inside.right(); ++X)
            if (Image.pixelColor(X, Y) != Background)
                ++Count;
    return Count;
}

double InkCentreX(const QImage &Image, const QRect &Rect, QColor Background, int Top, int Bottom)
{
    long Sum = 0;
    int Count = 0;
    // The rows are cut to Rect but not to the image, so Rect must lie inside it.
    for (int Y = std::max(Top, Rect.top()); Y <= std::min(Bottom, Rect.bottom()); ++Y)
        for (int X = Rect.left(); X <= Rect.right(); ++X)
            if (Image.pixelColor(X, Y) != Background)
            {
                Sum += X;
                ++Count;
            }
    // Ink at x 10, 11 and 15 gives 12.0. No mean inside an image is negative, so -1 is
    // unmistakable.
    return Count ? static_cast<double>(Sum) / Count : -1.0;
}

} // namespace WidgetTest
