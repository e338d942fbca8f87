#pragma once
// The system clipboard (QClipboard). Text crosses through the code page table both
// ways: copying never loses a byte; pasting leaves out only the characters that have
// no byte in the code page. Of the numbered formats, CF_TEXT goes out as text/plain and
// "HTML Format" as text/html. The editor control holds one; start-up installs another
// with SetClipboard for the exporter.

#include "platform/Clipboard.h"

#include <string>
#include <string_view>

class TQtClipboard : public TClipboard
{
  public:
    bool HasText() const override;
    std::string GetText() const override;
    void SetText(std::string Text) override;
    bool SetData(std::uint32_t Format, std::string_view FormatName, std::string Data) override;

    // The HTML part of an "HTML Format" block: from the offset its StartHTML line gives
    // to the end (the trailing NUL dropped). A block without a usable offset is taken
    // whole.
    static std::string_view HtmlOfHtmlFormat(std::string_view Data);
};
