/*
 * Holds a token attribute's colours and style and reports real changes to one optional handler.
 * The setters and Assign compare before storing, then go through Changed, which passes this object
 * as sender. InternalSaveDefaultValues takes the snapshot that the Stored getters compare against.
 */
#include "highlight/THighlighterAttributes.h"

#include <utility>

THighlighterAttributes::THighlighterAttributes(std::string Name) : FName(std::move(Name)) {}

void THighlighterAttributes::SetBackground(TColor Value)
{
    if (FBackground == Value)
        return;
    FBackground = Value;
    Changed();
}

void THighlighterAttributes::SetForeground(TColor Value)
{
    if (FForeground == Value)
        return;
    FForeground = Value;
    Changed();
}

void THighlighterAttributes::SetStyle(TFontStyles Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed();
}

void THighlighterAttributes::Assign(const THighlighterAttributes &Source)
{
    if (&Source == this)
        return;
    FName = Source.FName;
    // Worked out before the copies, which would make both sides equal. A differing name is copied
    // but causes no notification.
    const bool Differs =
        FBackground != Source.FBackground || FForeground != Source.FForeground || FStyle != Source.FStyle;
    FBackground = Source.FBackground;
    FForeground = Source.FForeground;
    FStyle = Source.FStyle;
    if (Differs)
        Changed();
}

void THighlighterAttributes::Changed()
{
    if (FOnChange)
        FOnChange(this);
}

void THighlighterAttributes::InternalSaveDefaultValues()
{
    FDefaultBackground = FBackground;
    FDefaultForeground = FForeground;
    FDefaultStyle = FStyle;
}
