#pragma once
// A clipboard held in memory: the model's clipboard for tests, the fuzzer and any
// control that was given no system clipboard. Data in CF_TEXT is its text (without the
// terminating NUL); data in another format replaces the text.

#include "platform/Clipboard.h"

class TMemoryClipboard : public TClipboard
{
  public:
    bool HasText() const override { return FHasText; }
    std::string GetText() const override { return FText; }
    void SetText(std::string Text) override;
    bool SetData(std::uint32_t Format, std::string_view FormatName, std::string Data) override;
    // Empties the clipboard: HasText becomes false.
    void Clear();

  private:
    std::string FText;
    bool FHasText = false;
};
