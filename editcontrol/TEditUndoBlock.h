#pragma once
// Keeps an undo block open for its lifetime: every change made meanwhile is one undo
// step. Closing never throws, so the block is closed also while an exception unwinds.

#include "editcontrol/TCustomEditControl.h"

class TEditUndoBlock
{
  public:
    explicit TEditUndoBlock(TCustomEditControl &Control) : FControl(Control) { FControl.BeginUndoBlock(); }
    ~TEditUndoBlock() { FControl.EndUndoBlock(); }
    TEditUndoBlock(const TEditUndoBlock &) = delete;
    TEditUndoBlock &operator=(const TEditUndoBlock &) = delete;

  private:
    TCustomEditControl &FControl;
};
