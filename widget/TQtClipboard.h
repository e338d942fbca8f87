#pragma once
// The editor control's clipboard on the system clipboard (QClipboard). Text crosses
// through the code page table both ways: copying never loses a byte; pasting leaves
// out only the characters that have no byte in the code page.

#include "TEditClipboard.h"

class TQtClipboard : public TEditClipboard
{
  public:
    bool HasText() const override;
    std::string GetText() const override;
    void SetText(std::string Text) override;
};
