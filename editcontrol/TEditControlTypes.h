#pragma once
// Enumerations and event types of the editor control's model.

#include "platform/Component.h"
#include "platform/Sets.h"
#include "search/TSearchOptions.h"
#include "platform/TextPositions.h"

#include <cstdint>
#include <functional>
#include <string>

// What changed since the control's last status report. Held in 16 bits, bit n for
// ordinal n: scAll 1, scCaretX 2, scCaretY 4, scLeftChar 8, scTopLine 16,
// scInsertMode 32, scModified 64, scSelection 128, scReadOnly 256.
enum class TStatusChange : std::uint16_t
{
    scAll,
    scCaretX,
    scCaretY,
    scLeftChar,
    scTopLine,
    scInsertMode,
    scModified,
    scSelection,
    scReadOnly,
};
using TStatusChanges = TSet<TStatusChange, std::uint16_t>;

constexpr TStatusChange scAll = TStatusChange::scAll;
constexpr TStatusChange scCaretX = TStatusChange::scCaretX;
constexpr TStatusChange scCaretY = TStatusChange::scCaretY;
constexpr TStatusChange scLeftChar = TStatusChange::scLeftChar;
constexpr TStatusChange scTopLine = TStatusChange::scTopLine;
constexpr TStatusChange scInsertMode = TStatusChange::scInsertMode;
constexpr TStatusChange scModified = TStatusChange::scModified;
constexpr TStatusChange scSelection = TStatusChange::scSelection;
constexpr TStatusChange scReadOnly = TStatusChange::scReadOnly;

// How the selection between the two anchors is taken: as a stream of text, as whole
// lines, or as a rectangle of display columns.
enum class TSelectionMode : std::uint8_t
{
    smNormal,
    smLine,
    smColumn
};
constexpr TSelectionMode smNormal = TSelectionMode::smNormal;
constexpr TSelectionMode smLine = TSelectionMode::smLine;
constexpr TSelectionMode smColumn = TSelectionMode::smColumn;

// When a transient paint (drawn over the text and removed again) happens.
enum class TTransientType : std::uint8_t
{
    ttBefore,
    ttAfter
};
constexpr TTransientType ttBefore = TTransientType::ttBefore;
constexpr TTransientType ttAfter = TTransientType::ttAfter;

// Sender is the control; Changes the set gathered since the last report.
using TStatusChangeEvent = std::function<void(TObject *Sender, TStatusChanges Changes)>;
// Asked before a prompted replacement. Action holds raCancel when called; the answer
// is whatever the handler leaves there.
using TReplaceTextEvent = std::function<void(TObject *Sender, const std::string &ASearch, const std::string &AReplace,
                                             TLineNumber Line, TByteColumn Column, TReplaceAction &Action)>;
using TPaintTransientEvent = std::function<void(TObject *Sender, TTransientType TransientType)>;

// The commands of ExecuteCommand. Each movement command has a selection-extending
// twin (ecSel...) and, for the rectangle selection, a column twin (ecColSel...) that
// switches the selection mode to smColumn before it extends. The ten marker commands
// of each kind are consecutive: ecGotoMarker0 + n, ecSetMarker0 + n.
enum TEditCommand : int
{
    ecNone,

    ecLeft,
    ecRight,
    ecUp,
    ecDown,
    ecWordLeft,
    ecWordRight,
    ecLineStart,
    ecLineEnd,
    ecPageUp,
    ecPageDown,
    ecPageTop,
    ecPageBottom,
    ecEditorTop,
    ecEditorBottom,

    ecSelLeft,
    ecSelRight,
    ecSelUp,
    ecSelDown,
    ecSelWordLeft,
    ecSelWordRight,
    ecSelLineStart,
    ecSelLineEnd,
    ecSelPageUp,
    ecSelPageDown,
    ecSelPageTop,
    ecSelPageBottom,
    ecSelEditorTop,
    ecSelEditorBottom,

    ecColSelLeft,
    ecColSelRight,
    ecColSelUp,
    ecColSelDown,
    ecColSelWordLeft,
    ecColSelWordRight,
    ecColSelLineStart,
    ecColSelLineEnd,
    ecColSelPageUp,
    ecColSelPageDown,
    ecColSelPageTop,
    ecColSelPageBottom,
    ecColSelEditorTop,
    ecColSelEditorBottom,

    ecScrollUp,   // the view one line up, the caret kept inside it
    ecScrollDown, // the view one line down, the caret kept inside it
    ecSelectAll,

    ecChar,           // types the command's character (insert or overwrite mode)
    ecDeleteLastChar, // Backspace
    ecDeleteChar,     // Delete
    ecDeleteWord,     // from the caret to the start of the next word
    ecDeleteLastWord, // from the start of the previous word to the caret
    ecLineBreak,      // Enter: splits the line, keeps the leading indentation
    ecTab,            // types a tab byte

    ecCut,
    ecCopy,
    ecPaste,
    ecUndo,
    ecRedo,

    ecInsertMode,
    ecOverwriteMode,
    ecToggleMode, // the Insert key

    ecNormalSelect,
    ecLineSelect,
    ecColumnSelect,

    ecGotoMarker0,
    ecGotoMarker9 = ecGotoMarker0 + 9,
    ecSetMarker0, // toggles bookmark n at the caret's line: cleared when it is there, set at the caret otherwise
    ecSetMarker9 = ecSetMarker0 + 9,
};
