/*
 * Translates a key press into an editor command without keeping any state. Find strips the keypad
 * flag, then asks DigitOfKey whether the key belongs to the digit row; those keys are settled by
 * arithmetic on the marker commands and never reach the table. Other keys are looked up in
 * KeyBindings, where the key and the whole modifier set must match. Anything unmatched yields
 * ecNone.
 */
#include "widget/TEditKeyMap.h"

namespace
{

struct TKeyBinding
{
    int Key;
    Qt::KeyboardModifiers Modifiers;
    TEditCommand Command;
};

// Named combinations are compared for equality, not tested as flags, so a binding for Ctrl does
// not also answer to Ctrl+Shift.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers AltShift = Qt::AltModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers CtrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

// The table is searched from the top and the first match wins. No key and modifier pair occurs
// twice, so the order of rows is free; a repeated pair would make the later row unreachable.
const TKeyBinding KeyBindings[] = {
    // Movement; Shift extends the selection, Alt+Shift extends a column selection.
    {Qt::Key_Left, None, ecLeft},
    {Qt::Key_Right, None, ecRight},
    {Qt::Key_Up, None, ecUp},
    {Qt::Key_Down, None, ecDown},
    {Qt::Key_Left, Ctrl, ecWordLeft},
    {Qt::Key_Right, Ctrl, ecWordRight},
    {Qt::Key_Home, None, ecLineStart},
    {Qt::Key_End, None, ecLineEnd},
    {Qt::Key_PageUp, None, ecPageUp},
    {Qt::Key_PageDown, None, ecPageDown},
    {Qt::Key_PageUp, Ctrl, ecPageTop},
    {Qt::Key_PageDown, Ctrl, ecPageBottom},
    {Qt::Key_Home, Ctrl, ecEditorTop},
    {Qt::Key_End, Ctrl, ecEditorBottom},
    {Qt::Key_Up, Ctrl, ecScrollUp},
    {Qt::Key_Down, Ctrl, ecScrollDown},

    {Qt::Key_Left, Shift, ecSelLeft},
    {Qt::Key_Right, Shift, ecSelRight},
    {Qt::Key_Up, Shift, ecSelUp},
    {Qt::Key_Down, Shift, ecSelDown},
    {Qt::Key_Left, CtrlShift, ecSelWordLeft},
    {Qt::Key_Right, CtrlShift, ecSelWordRight},
    {Qt::Key_Home, Shift, ecSelLineStart},
    {Qt::Key_End, Shift, ecSelLineEnd},
    {Qt::Key_PageUp, Shift, ecSelPageUp},
    {Qt::Key_PageDown, Shift, ecSelPageDown},
    {Qt::Key_PageUp, CtrlShift, ecSelPageTop},
    {Qt::Key_PageDown, CtrlShift, ecSelPageBottom},
    {Qt::Key_Home, CtrlShift, ecSelEditorTop},
    {Qt::Key_End, CtrlShift, ecSelEditorBottom},

    {Qt::Key_Left, AltShift, ecColSelLeft},
    {Qt::Key_Right, AltShift, ecColSelRight},
    {Qt::Key_Up, AltShift, ecColSelUp},
    {Qt::Key_Down, AltShift, ecColSelDown},
    {Qt::Key_Left, CtrlAltShift, ecColSelWordLeft},
    {Qt::Key_Right, CtrlAltShift, ecColSelWordRight},
    {Qt::Key_Home, AltShift, ecColSelLineStart},
    {Qt::Key_End, AltShift, ecColSelLineEnd},
    {Qt::Key_PageUp, AltShift, ecColSelPageUp},
    {Qt::Key_PageDown, AltShift, ecColSelPageDown},
    {Qt::Key_Home, CtrlAltShift, ecColSelEditorTop},
    {Qt::Key_End, CtrlAltShift, ecColSelEditorBottom},

    // Editing.
    {Qt::Key_Backspace, None, ecDeleteLastChar},
    {Qt::Key_Backspace, Shift, ecDeleteLastChar},
    {Qt::Key_Delete, None, ecDeleteChar},
    {Qt::Key_Backspace, Ctrl, ecDeleteLastWord},
    {Qt::Key_Delete, Ctrl, ecDeleteWord},
    {Qt::Key_Return, None, ecLineBreak},
    {Qt::Key_Enter, None, ecLineBreak},
    {Qt::Key_Return, Shift, ecLineBreak},
    {Qt::Key_Enter, Shift, ecLineBreak},
    {Qt::Key_Tab, None, ecTab},
    {Qt::Key_Insert, None, ecToggleMode},

    // The classic clipboard keys; the Ctrl+letter ones are the window's.
    {Qt::Key_Delete, Shift, ecCut},
    {Qt::Key_Insert, Ctrl, ecCopy},
    {Qt::Key_Insert, Shift, ecPaste},
};

} // namespace

int TEditKeyMap::DigitOfKey(int Key)
{
    // Qt numbers the digit keys consecutively, so the difference is the digit itself: Key_7 -
    // Key_0 is 7.
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
        return Key - Qt::Key_0;
    // Shift turns the digit row into these on a US layout.
    switch (Key)
    {
    case Qt::Key_ParenRight:
        return 0;
    case Qt::Key_Exclam:
        return 1;
    case Qt::Key_At:
        return 2;
    case Qt::Key_NumberSign:
        return 3;
    case Qt::Key_Dollar:
        return 4;
    case Qt::Key_Percent:
        return 5;
    case Qt::Key_AsciiCircum:
        return 6;
    case Qt::Key_Ampersand:
        return 7;
    case Qt::Key_Asterisk:
        return 8;
    case Qt::Key_ParenLeft:
        return 9;
    default:
        return -1;
    }
}

TEditCommand TEditKeyMap::Find(int Key, Qt::KeyboardModifiers Modifiers)
{
    // The keypad flag does not change a key's meaning here.
    Modifiers &= ~Qt::KeyboardModifiers(Qt::KeypadModifier);

    const int Digit = DigitOfKey(Key);
    if (Digit >= 0)
    {
        // Going to a marker needs a real digit key. A symbol with Ctrl alone, as a layout that
        // types it without Shift can send, ends at ecNone below.
        if (Modifiers == Ctrl && Key >= Qt::Key_0 && Key <= Qt::Key_9)
            return static_cast<TEditCommand>(ecGotoMarker0 + Digit);
        // Either key form is accepted here: Ctrl+Shift+3 may arrive as Key_3 or as Key_NumberSign,
        // and both give ecSetMarker0 + 3. The sum relies on the marker commands having consecutive
        // values in digit order.
        if (Modifiers == CtrlShift)
            return static_cast<TEditCommand>(ecSetMarker0 + Digit);
        // Digit and symbol keys stop here whatever the other modifiers, so a table row for one of
        // them, say Alt+1, would have no effect.
        return ecNone;
    }
    for (const TKeyBinding &Binding : KeyBindings)
        if (Binding.Key == Key && Binding.Modifiers == Modifiers)
            return Binding.Command;
    // A partial match is no match: Ctrl+Alt+Left ends here because the table has Left only with
    // other modifier sets.
    return ecNone;
}
