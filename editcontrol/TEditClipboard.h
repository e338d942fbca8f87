#pragma once
// The clipboard as the editor control's model sees it: 8-bit text in, 8-bit text out.
// The Qt widget implements it with the system clipboard (converting through the code
// page); the tests and the fuzzer use TMemoryClipboard.

#include <string>

class TEditClipboard
{
  public:
    virtual ~TEditClipboard() = default;
    // True when the clipboard holds text (an empty text counts as text).
    virtual bool HasText() const = 0;
    virtual std::string GetText() const = 0;
    // Takes the bytes as they are: NUL bytes and 0x80-0xFF included.
    virtual void SetText(std::string Text) = 0;
};
