#pragma once
// The undo and redo histories of an editor control. A step (TEditUndoGroup) holds the
// primitive changes made by one command or one undo block, in order, with the caret and
// selection before and after. The changes keep only the text they insert or remove,
// never a copy of the document.

#include "editcontrol/TEditControlTypes.h"
#include "editcontrol/TEditRangeRuns.h"
#include "editcontrol/TEditText.h"
#include "textbuffer/TLineList.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TEditChangeKind : std::uint8_t
{
    ckInsert,      // Text was inserted at Begin and now ends at End
    ckDelete,      // Text (between Begin and End) was removed
    ckReplaceLine, // row Begin.Y changed from Text[0] to Text[1]
};

struct TEditChange
{
    TEditChangeKind Kind = TEditChangeKind::ckInsert;
    TPoint Begin;
    TPoint End;
    // The text inserted or removed (ckReplaceLine: the old row, then the new one).
    TEditText Text;
    // ckDelete over several rows: the highlighter ranges the rows Begin.Y..End.Y had,
    // valid while the highlighter generation is RangeGeneration; an undo puts them back
    // with the rows instead of rescanning them.
    TEditRangeRuns Ranges;
    long RangeGeneration = -1;
    // ckInsert into a document of no lines: the insertion first made the one empty row.
    bool AddedFirstRow = false;
};

struct TEditSelectionState
{
    TPoint Caret{1, 1};
    TPoint BlockBegin{1, 1};
    TPoint BlockEnd{1, 1};
    TSelectionMode Mode = TSelectionMode::smNormal;
};

struct TEditUndoGroup
{
    long Id = 0;         // unique for the life of the control; the modified state compares it
    bool Typing = false; // a run of typed characters, which later typing may extend
    TEditSelectionState Before;
    TEditSelectionState After;
    std::vector<TEditChange> Changes;
};

class TEditUndoList
{
  public:
    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }

    // Id of the state the text is in now: the last step done, or the empty history's own.
    long CurrentStateId() const { return FUndo.empty() ? FBaseId : FUndo.back().Id; }
    // Empties both histories; the text's state gets a new id.
    void Clear();

    // Starts a new step (dropping the redo history) and returns it.
    TEditUndoGroup &Push(bool Typing, const TEditSelectionState &Before);
    TEditUndoGroup &Top() { return FUndo.back(); }
    const TEditUndoGroup &Top() const { return FUndo.back(); }

    // Moves the last step to the redo history (undo) or back (redo) and returns it.
    TEditUndoGroup &MoveToRedo();
    TEditUndoGroup &MoveToUndo();

    long NewId() { return FNextId++; }

  private:
    std::vector<TEditUndoGroup> FUndo;
    std::vector<TEditUndoGroup> FRedo;
    long FNextId = 1;
    long FBaseId = 0;
};
