#pragma once
// A clipboard held in memory: the model's clipboard for tests, the fuzzer and any
// control that was given no system clipboard.

#include "TEditClipboard.h"

class TMemoryClipboard : public TEditClipboard
{
  public:
    bool HasText() const override { return FHasText; }
    std::string GetText() const override { return FText; }
    void SetText(std::string Text) override;
    // Empties the clipboard: HasText becomes false.
    void Clear();

  private:
    std::string FText;
    bool FHasText = false;
};
