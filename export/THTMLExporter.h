#pragma once
// The HTML writer. Two layouts, chosen by ExportAsText: the clipboard layout (off), the
// HTML Clipboard Format with its description block of byte offsets followed by a page
// whose code fragment is marked with comments; and the document layout (on), a plain
// page with title, body colours and a font element. CreateHTMLFragment leaves out the
// html, head and body elements in both.
//
// Markup nests in a fixed order, outermost first: background span, colour element,
// then b, i, u, strike. Between tokens exactly this is open: the span while
// UseBackground is on and LastBackground differs from Color, the colour element while
// LastForeground differs from the font colour, and the style elements of LastStyle.

#include "export/TCustomExporter.h"

#include <cstdint>
#include <string>

enum class THTMLFontSize : std::uint8_t
{
    fs01,
    fs02,
    fs03,
    fs04,
    fs05,
    fs06,
    fs07,
    fsDefault
};

class THTMLExporter : public TCustomExporter
{
  public:
    THTMLExporter();

    THTMLFontSize GetHTMLFontSize() const { return FHTMLFontSize; }
    void SetHTMLFontSize(THTMLFontSize Value) { FHTMLFontSize = Value; }
    bool GetCreateHTMLFragment() const { return FCreateHTMLFragment; }
    void SetCreateHTMLFragment(bool Value) { FCreateHTMLFragment = Value; }

    std::string GetFormatName() const override; // "HTML"

    // `"#RRGGBB"`, quotes included; a system colour is resolved through the colour
    // scheme in force now.
    static std::string ColorToHTML(TColor Color);

    // The clipboard format name the writer registers.
    static constexpr const char *HTMLFormatName = "HTML Format";

  protected:
    void FormatAttributeDone(bool BackgroundChanged, bool ForegroundChanged, TFontStyles FontStylesChanged) override;
    void FormatAttributeInit(bool BackgroundChanged, bool ForegroundChanged, TFontStyles FontStylesChanged) override;
    void FormatAfterLastAttribute() override;
    void FormatBeforeFirstAttribute(bool BackgroundChanged, bool ForegroundChanged,
                                    TFontStyles FontStylesChanged) override;
    void FormatNewLine() override;
    std::string GetFooter() override;
    std::string GetHeader() override;

  private:
    void OpenBackground();
    void OpenForeground();
    // Opens the elements of the styles of LastStyle that are not open yet.
    void OpenStyles();
    // Closes every open style element, innermost first.
    void CloseStyles();
    std::string FontElement() const;
    std::string PageHead() const;

    THTMLFontSize FHTMLFontSize = THTMLFontSize::fs03;
    bool FCreateHTMLFragment = false;

    // The style elements open now, outermost first. Normally LastStyle in the order
    // b, i, u, strike; when one style set strictly contains the next, the kept
    // elements stay open and only the new ones are added, so the order can differ.
    TFontStyle FOpenStyles[4] = {};
    int FOpenStyleCount = 0;
    TFontStyles FOpenStyleSet; // the same styles as a set
};
