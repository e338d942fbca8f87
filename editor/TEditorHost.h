#pragma once
// What an editor window needs of the frame that holds it: its status bar panels and
// the creation of further editor windows (New and Open of any window create a window
// exactly as the frame's own commands do).

#include <QString>

class TEditorForm;

class TEditorHost
{
  public:
    virtual ~TEditorHost() = default;
    // Panels 0 to 3 of the frame's status bar.
    virtual void SetStatusPanelText(int Panel, const QString &Text) = 0;
    // Creates an editor window, stores it in EditorForm and shows it.
    virtual TEditorForm *NewEditorForm() = 0;
};
