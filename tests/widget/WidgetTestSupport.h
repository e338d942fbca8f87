#pragma once
// A shown editor control with the editor window's highlighter, for the widget tests.

#include "widget/TEditControl.h"
#include "highlight/TGeneralHighlighter.h"

#include <QImage>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace WidgetTest
{

// The process's QApplication (created on first use; the tests run offscreen).
void EnsureApplication();

class THarness
{
  public:
    explicit THarness(QSize Size = QSize(700, 300));
    ~THarness();

    TEditControl &Edit() { return *FEdit; }
    TGeneralHighlighter &Highlighter() { return FHighlighter; }

    void SetLines(std::initializer_list<std::string> Lines);
    void SetLines(const std::vector<std::string> &Lines);
    std::vector<std::string> GetLines() const;
    // Gives the control the keyboard focus, so its caret shows.
    void Focus();
    // The viewport as painted now (viewport coordinates).
    QImage Grab();
    // Centre of the cell of a 1-based row and display column, viewport coordinates.
    QPoint CellCentre(int Row, int Column) const;

  private:
    TGeneralHighlighter FHighlighter;
    std::unique_ptr<TEditControl> FEdit;
};

// Pixels of Rect in Image that differ from Background.
int InkCount(const QImage &Image, const QRect &Rect, QColor Background);
// Mean x of the differing pixels in the rows [Top, Bottom] of Rect; -1 when none.
double InkCentreX(const QImage &Image, const QRect &Rect, QColor Background, int Top, int Bottom);

} // namespace WidgetTest
