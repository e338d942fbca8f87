#pragma once
// The clipboard as the core sees it: plain 8-bit text for the editor control's cut,
// copy and paste, and numbered formats for the exporter. Formats are numbers: CF_TEXT (1) for plain
// 8-bit text, and the numbers RegisterClipboardFormat hands out for named formats such
// as "HTML Format". The GUI installs the object that puts data on the real clipboard
// (on X11 and Wayland, "HTML Format" goes out as text/html).

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::uint32_t CF_TEXT = 1;

// The number of a named format; registering a name again, in any case, gives the same
// number. Numbers of named formats start at 0xC000.
std::uint32_t RegisterClipboardFormat(std::string_view Name);
// The name of a format: the registered name, "CF_TEXT" for 1, empty when unknown.
std::string GetClipboardFormatName(std::uint32_t Format);

class TClipboard
{
  public:
    virtual ~TClipboard() = default;
    // Plain text as the editor control cuts, copies and pastes it: the bytes exactly,
    // NUL bytes and 0x80-0xFF included. HasText is true for an empty text too.
    virtual bool HasText() const = 0;
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string Text) = 0;
    // Puts Data on the clipboard under the format, replacing what was there. Data is
    // exactly the bytes to publish (a text format's terminating NUL included). Returns
    // false when the clipboard could not take it.
    virtual bool SetData(std::uint32_t Format, std::string_view FormatName, std::string Data) = 0;
};

// The clipboard the exporter uses; null until the GUI installs one. (The editor
// control is given its own.)
TClipboard *GetClipboard();
// Installs a clipboard (not owned); null removes it. Returns the previous one.
TClipboard *SetClipboard(TClipboard *Clipboard);
