#pragma once
// What the editor control's model asks of the view that shows it. The Qt widget
// implements it; the model never calls the toolkit itself. Requests are gathered
// during an operation and handed over once it completes (and, under a paint lock,
// once the outermost lock is released), in this order: invalidations, ScrollChanged,
// CaretMoved. The requests are made where nothing may unwind (after an operation, also
// from a destructor), so they never throw.

class TEditRepaintTarget
{
  public:
    virtual ~TEditRepaintTarget() = default;
    // Lines FirstLine..LastLine (1-based, inclusive) must be painted again; the gutter
    // of those lines too (bookmarks).
    virtual void InvalidateLines(int FirstLine, int LastLine) noexcept = 0;
    // Everything must be painted again (the line count, the font or the highlighter changed).
    virtual void InvalidateAll() noexcept = 0;
    // TopLine or LeftChar changed.
    virtual void ScrollChanged() noexcept = 0;
    // The caret moved (or must be placed again on screen).
    virtual void CaretMoved() noexcept = 0;
};
