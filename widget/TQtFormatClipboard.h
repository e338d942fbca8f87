#pragma once
// The system clipboard for the core's numbered formats (platform Clipboard.h): plain
// 8-bit text goes out as text/plain, "HTML Format" as text/html, converted through the
// code page table. Install one with SetClipboard at start-up.

#include "Clipboard.h"

#include <string>
#include <string_view>

class TQtFormatClipboard : public TClipboard
{
public:
    bool SetData(std::uint32_t Format, std::string_view FormatName, std::string Data) override;

    // The HTML part of an "HTML Format" block: from the offset its StartHTML line gives
    // to the end (the trailing NUL dropped). A block without a usable offset is taken
    // whole.
    static std::string_view HtmlOfHtmlFormat(std::string_view Data);
};
