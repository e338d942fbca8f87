#pragma once
// Routes shortcut keys to menu entries in the platform's order: the popup menu of the
// focused control, then of each control that contains it, then the frame's menu bar as
// merged. The first entry with the key takes it; it runs when enabled, and the key is
// used up in every case. Keys no entry claims reach the focused control.
//
// Installed as an application event filter. It answers ShortcutOverride for keys it
// will take, so Qt's own shortcut map never acts on them, and runs the entry on the
// KeyPress that follows. Only keys for the frame's window are routed; a dialog's keys
// and keys while a popup menu is open are left alone.

#include <QKeyCombination>
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

class TShortcutRouter : public QObject
{
    Q_OBJECT

  public:
    explicit TShortcutRouter(QMainWindow *Frame);

    // The entry that takes Key with the focus in Focus; null when none does.
    QAction *FindEntry(QWidget *Focus, QKeyCombination Key) const;

    // The popup menu of a control: an editor control's PopupMenu, or for any other
    // control its "PopupMenu" property.
    static QMenu *PopupMenuOf(const QWidget *Control);

  protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

  private:
    // eventFilter's work: true when the key went to a menu entry.
    bool Route(QObject *Watched, QEvent *Event);
    QMainWindow *FFrame;
};
