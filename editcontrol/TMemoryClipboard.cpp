#include "TMemoryClipboard.h"

#include <utility>

void TMemoryClipboard::SetText(std::string Text)
{
    FText = std::move(Text);
    FHasText = true;
}

void TMemoryClipboard::Clear()
{
    FText.clear();
    FHasText = false;
}
