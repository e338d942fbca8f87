#include "widget/TSystemColorSync.h"

#include "platform/Colors.h"

#include <QPalette>

namespace
{

struct TRoleOfSystemColor
{
    int Index;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// System colour index -> palette role. Indexes follow the classic colour scheme
// (5 window, 8 window text, 13 highlight, ...).
constexpr TRoleOfSystemColor RolesOfSystemColors[] = {
    {4, QPalette::Active, QPalette::Window},           // menu
    {5, QPalette::Active, QPalette::Base},             // window
    {6, QPalette::Active, QPalette::Shadow},           // window frame
    {7, QPalette::Active, QPalette::WindowText},       // menu text
    {8, QPalette::Active, QPalette::Text},             // window text
    {12, QPalette::Active, QPalette::Dark},            // application workspace
    {13, QPalette::Active, QPalette::Highlight},       // highlight
    {14, QPalette::Active, QPalette::HighlightedText}, // highlight text
    {15, QPalette::Active, QPalette::Button},          // button face
    {16, QPalette::Active, QPalette::Dark},            // button shadow
    {17, QPalette::Disabled, QPalette::Text},          // grey text
    {18, QPalette::Active, QPalette::ButtonText},      // button text
    {20, QPalette::Active, QPalette::Light},           // button highlight
    {21, QPalette::Active, QPalette::Shadow},          // 3-D dark shadow
    {22, QPalette::Active, QPalette::Midlight},        // 3-D light
    {23, QPalette::Active, QPalette::ToolTipText},     // info text
    {24, QPalette::Active, QPalette::ToolTipBase},     // info background
    {26, QPalette::Active, QPalette::Link},            // hot light
};

} // namespace

void SyncSystemColors(const QPalette &Palette)
{
    for (const TRoleOfSystemColor &Entry : RolesOfSystemColors)
    {
        const QColor Color = Palette.color(Entry.Group, Entry.Role);
        SetSystemColor(Entry.Index, RGBColor(Color.red(), Color.green(), Color.blue()));
    }
}
