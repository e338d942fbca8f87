#pragma once
// The editor control's keys: a table from (key, modifiers) to a model command.
//
// Ctrl+X/C/V/A/F/R/Z and F3 are deliberately absent: the window's menus own them, and
// a binding here would shadow their shortcuts.

#include "editcontrol/TEditControlTypes.h"

#include <Qt>

class TEditKeyMap
{
  public:
    // The command for a key press, or ecNone. Ctrl+0..9 go to bookmark n and
    // Ctrl+Shift+0..9 toggle it, also where Shift turns the digit key into a symbol.
    static TEditCommand Find(int Key, Qt::KeyboardModifiers Modifiers);

    // The digit 0..9 a key stands for with or without Shift (US layout symbols
    // included), or -1.
    static int DigitOfKey(int Key);
};
