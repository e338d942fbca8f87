#pragma once
// Holds the control's paint lock for its lifetime. Releasing never throws, so the lock
// is released also while an exception unwinds; the outermost release delivers what
// was held back.

#include "editcontrol/TCustomEditControl.h"

class TEditPaintLock
{
  public:
    explicit TEditPaintLock(TCustomEditControl &Control) : FControl(Control) { FControl.IncPaintLock(); }
    ~TEditPaintLock() { FControl.DecPaintLock(); }
    TEditPaintLock(const TEditPaintLock &) = delete;
    TEditPaintLock &operator=(const TEditPaintLock &) = delete;

  private:
    TCustomEditControl &FControl;
};
