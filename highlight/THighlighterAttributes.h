#pragma once
// A token attribute: a named record of foreground, background and font style.

#include "platform/Colors.h"
#include "platform/Component.h"
#include "platform/FontStyles.h"

#include <string>

class THighlighterAttributes : public TObject
{
  public:
    explicit THighlighterAttributes(std::string Name);

    const std::string &GetName() const { return FName; }
    TColor GetBackground() const { return FBackground; }
    TColor GetForeground() const { return FForeground; }
    TFontStyles GetStyle() const { return FStyle; }

    // Store the value and call Changed, only when it differs.
    void SetBackground(TColor Value);
    void SetForeground(TColor Value);
    void SetStyle(TFontStyles Value);

    // Copies name, colours and style; calls Changed once if any of the three differed.
    virtual void Assign(const THighlighterAttributes &Source);
    // Calls the change handler, when installed, with this attribute as sender.
    virtual void Changed();

    void InternalSaveDefaultValues();
    bool GetBackgroundColorStored() const { return FBackground != FDefaultBackground; }
    bool GetForegroundColorStored() const { return FForeground != FDefaultForeground; }
    bool GetFontStyleStored() const { return FStyle != FDefaultStyle; }

    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

  private:
    std::string FName;
    TColor FBackground = clNone;
    TColor FForeground = clNone;
    TFontStyles FStyle;
    TColor FDefaultBackground = clNone;
    TColor FDefaultForeground = clNone;
    TFontStyles FDefaultStyle;
    TNotifyEvent FOnChange;
};
