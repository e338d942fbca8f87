/*
 * Moves whole steps between two stacks, so undo and redo pass on the same group with its text.
 * Both moves need a nonempty source.
 */
#include "editcontrol/TEditUndoList.h"

#include <utility>

void TEditUndoList::Clear()
{
    FUndo.clear();
    FRedo.clear();
    // An id remembered before the clearing can then not match the emptied history.
    FBaseId = NewId();
}

TEditUndoGroup &TEditUndoList::Push(bool Typing, const TEditSelectionState &Before)
{
    FRedo.clear();
    TEditUndoGroup Group;
    Group.Id = NewId();
    Group.Typing = Typing;
    Group.Before = Before;
    Group.After = Before;
    FUndo.push_back(std::move(Group));
    return FUndo.back();
}

TEditUndoGroup &TEditUndoList::MoveToRedo()
{
    FRedo.push_back(std::move(FUndo.back()));
    FUndo.pop_back();
    return FRedo.back();
}

TEditUndoGroup &TEditUndoList::MoveToUndo()
{
    FUndo.push_back(std::move(FRedo.back()));
    FRedo.pop_back();
    return FUndo.back();
}
