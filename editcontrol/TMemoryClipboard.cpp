/*
 * Keeps the text and a flag apart, so that an empty text, once set, still counts as text.
 */
#include "editcontrol/TMemoryClipboard.h"

#include <utility>

void TMemoryClipboard::SetText(std::string Text)
{
    FText = std::move(Text);
    FHasText = true;
}

bool TMemoryClipboard::SetData(std::uint32_t Format, std::string_view, std::string Data)
{
    if (Format != CF_TEXT)
    {
        Clear();
        return true;
    }
    // At most one NUL goes: "ab\0\0" keeps one.
    if (!Data.empty() && Data.back() == '\0')
        Data.pop_back();
    SetText(std::move(Data));
    return true;
}

void TMemoryClipboard::Clear()
{
    FText.clear();
    FHasText = false;
}
