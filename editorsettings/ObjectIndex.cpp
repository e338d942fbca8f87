/*
 * Builds the object index in one pass: each line is tested on a view without its leading blanks,
 * and a match yields its line index and a label cut from that view.
 */
#include "editorsettings/ObjectIndex.h"

#include "platform/CodePage.h"

namespace
{

constexpr std::string_view ObjectPrefix = "OBJECT";

bool IsControlOrBlank(char C)
{
    // Without the cast, bytes from 128 up would be negative where char is signed and would count
    // as blanks.
    return static_cast<unsigned char>(C) <= 32;
}

std::string_view TrimControls(std::string_view Text)
{
    Text = TrimLeftControls(Text);
    while (!Text.empty() && IsControlOrBlank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

} // namespace

std::string_view TrimLeftControls(std::string_view Line)
{
    std::size_t First = 0;
    while (First < Line.size() && IsControlOrBlank(Line[First]))
        ++First;
    return Line.substr(First);
}

bool IsObjectLine(std::string_view Line)
{
    const std::string_view Trimmed = TrimLeftControls(Line);
    if (Trimmed.size() < ObjectPrefix.size())
        return false;
    // The code page's upper case maps byte by byte, so comparing the first six bytes
    // gives the same answer as upper-casing the whole line, without copying it.
    for (std::size_t I = 0; I < ObjectPrefix.size(); ++I)
        if (CodePage::ToUpper(static_cast<unsigned char>(Trimmed[I])) != static_cast<unsigned char>(ObjectPrefix[I]))
            return false;
    return true;
}

std::string ExtractObjectName(std::string_view Text)
{
    const std::size_t Space = Text.find(' ');
    if (Space == std::string_view::npos || Space == 0)
        return std::string(Text);
    std::string_view Rest = Text.substr(Space + 1);
    // A find without a match gives npos, which keeps the whole rest. "Object Tank;old x" becomes
    // "Tank;old", then "Tank"; two spaces after the first word give an empty label.
    Rest = Rest.substr(0, Rest.find(' '));
    Rest = Rest.substr(0, Rest.find(';'));
    return std::string(TrimControls(Rest));
}

std::vector<TObjectIndexEntry> CollectObjectIndex(const TStrings &Lines)
{
    std::vector<TObjectIndexEntry> Entries;
    for (int Index = 0; Index < Lines.GetCount(); ++Index)
    {
        const std::string_view Line = Lines.Get(Index);
        // The label is taken from the trimmed line because a leading space would make
        // ExtractObjectName return the whole line.
        if (IsObjectLine(Line))
            Entries.push_back({Index, ExtractObjectName(TrimLeftControls(Line))});
    }
    return Entries;
}
