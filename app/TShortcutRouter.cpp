/*
 * Gives menu entries the first chance at a key before Qt delivers it. eventFilter runs Route under
 * the error guard; Route passes over events that are not keys for the frame, and FindEntry then
 * searches outwards from the focused control. ShortcutOverride and KeyPress are looked up
 * separately, with no state kept between them.
 */
#include "app/TShortcutRouter.h"

#include "widget/TErrorReport.h"
#include "editor/TMenuShortcut.h"

#include "widget/TEditControl.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace
{

bool IsModifierKey(int Key)
{
    return Key == Qt::Key_Shift || Key == Qt::Key_Control || Key == Qt::Key_Alt || Key == Qt::Key_Meta ||
           Key == Qt::Key_AltGr || Key == Qt::Key_unknown || Key == 0;
}

QKeyCombination CombinationOf(const QKeyEvent &Event)
{
    // The keypad flag is masked out, so Ctrl with a keypad digit looks up the same combination as
    // Ctrl with the main digit.
    const Qt::KeyboardModifiers Modifiers =
        Event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeyCombination(Modifiers, static_cast<Qt::Key>(Event.key()));
}

} // namespace

TShortcutRouter::TShortcutRouter(QMainWindow *Frame) : QObject(Frame), FFrame(Frame) {}

QMenu *TShortcutRouter::PopupMenuOf(const QWidget *Control)
{
    if (const auto *Edit = qobject_cast<const TEditControl *>(Control))
        return Edit->GetPopupMenu();
    const QVariant Value = Control->property("PopupMenu");
    return Value.isValid() ? qobject_cast<QMenu *>(Value.value<QObject *>()) : nullptr;
}

QAction *TShortcutRouter::FindEntry(QWidget *Focus, QKeyCombination Key) const
{
    for (QWidget *Control = Focus; Control != nullptr; Control = Control->parentWidget())
        if (QAction *Entry = TMenuShortcut::Find(PopupMenuOf(Control), Key))
            return Entry;
    for (QAction *Title : FFrame->menuBar()->actions())
        if (Title->isVisible())
            if (QAction *Entry = TMenuShortcut::Find(Title->menu(), Key))
                return Entry;
    return nullptr;
}

bool TShortcutRouter::eventFilter(QObject *Watched, QEvent *Event)
{
    bool Taken = false;
    // If Route throws, Taken stays false and the event is not held back from its target.
    TErrorReport::Guard([&] { Taken = Route(Watched, Event); });
    return Taken;
}

bool TShortcutRouter::Route(QObject *Watched, QEvent *Event)
{
    const QEvent::Type Type = Event->type();
    if (Type != QEvent::ShortcutOverride && Type != QEvent::KeyPress)
        return false;
    auto *Target = qobject_cast<QWidget *>(Watched);
    if (Target == nullptr || Target->window() != FFrame || QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr)
        return false;
    auto *Key = static_cast<QKeyEvent *>(Event);
    if (IsModifierKey(Key->key()))
        return false;
    QWidget *Focus = QApplication::focusWidget();
    // Without a focused control in the frame, the search starts at the widget the event was sent
    // to.
    QAction *Entry = FindEntry(Focus != nullptr && Focus->window() == FFrame ? Focus : Target, CombinationOf(*Key));
    if (Entry == nullptr)
        return false;
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress, and only the
    // KeyPress triggers the entry, so one press does not run it twice.
    Event->accept();
    if (Type == QEvent::KeyPress && Entry->isEnabled())
        Entry->trigger();
    return true;
}
