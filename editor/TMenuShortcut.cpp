/*
 * Keeps a shortcut as a number in a property of the menu entry and its readable form after a tab
 * in the entry's text. Set writes both, Get reads the number and Caption the text before the tab.
 * Find walks the menus and compares what Get returns.
 */
#include "editor/TMenuShortcut.h"

#include <QAction>
#include <QMenu>

namespace
{

const char *const ShortcutProperty = "MenuShortcut";

} // namespace

void TMenuShortcut::Set(QAction *Entry, const QKeySequence &Key)
{
    // Taken without the old key text, so that setting a second shortcut replaces the first one's
    // text.
    const QString Text = Caption(Entry);
    if (Key.isEmpty())
    {
        // An invalid QVariant removes a dynamic property.
        Entry->setProperty(ShortcutProperty, QVariant());
        Entry->setText(Text);
        return;
    }
    Entry->setProperty(ShortcutProperty, QVariant(Key[0].toCombined()));
    Entry->setText(Text + QLatin1Char('\t') + Key.toString(QKeySequence::NativeText));
}

QKeyCombination TMenuShortcut::Get(const QAction *Entry)
{
    const QVariant Value = Entry->property(ShortcutProperty);
    return Value.isValid() ? QKeyCombination::fromCombined(Value.toInt()) : QKeyCombination();
}

QString TMenuShortcut::Caption(const QAction *Entry)
{
    return Entry->text().section(QLatin1Char('\t'), 0, 0);
}

QAction *TMenuShortcut::AddEntry(QMenu *Menu, const QString &Caption, const QKeySequence &Key)
{
    QAction *Entry = Menu->addAction(Caption);
    if (!Key.isEmpty())
        Set(Entry, Key);
    return Entry;
}

QAction *TMenuShortcut::Find(const QMenu *Menu, QKeyCombination Key)
{
    if (Menu == nullptr || Key.toCombined() == 0)
        return nullptr;
    for (QAction *Entry : Menu->actions())
    {
        if (Entry->isSeparator())
            continue;
        if (QMenu *Sub = Entry->menu())
        {
            if (QAction *Found = Find(Sub, Key))
                return Found;
            // An entry that opens a submenu is never a match itself.
            continue;
        }
        if (Get(Entry) == Key)
            return Entry;
    }
    return nullptr;
}
