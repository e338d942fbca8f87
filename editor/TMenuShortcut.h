#pragma once
// Shortcut keys of menu entries. They are kept in the entry (a property of the
// QAction) and shown after a tab in its text, but never registered with Qt's own
// shortcut map: the frame's router walks the menus itself, in the platform's order
// (the focused control's popup menu first, then the menu bar), so no key is seen
// twice and no two entries with one key are ambiguous.

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;

class TMenuShortcut
{
  public:
    // Sets the entry's shortcut (an empty sequence removes it) and its shown text.
    static void Set(QAction *Entry, const QKeySequence &Key);
    // The entry's shortcut; an empty combination when it has none.
    static QKeyCombination Get(const QAction *Entry);
    // The entry's caption without the shortcut text.
    static QString Caption(const QAction *Entry);
    // Makes an entry with a caption and optionally a shortcut.
    static QAction *AddEntry(QMenu *Menu, const QString &Caption, const QKeySequence &Key = {});
    // The first entry of Menu or its submenus (depth first, in menu order) whose
    // shortcut is Key; null when there is none.
    static QAction *Find(const QMenu *Menu, QKeyCombination Key);
};
