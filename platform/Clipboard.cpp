/*
 * Numbers named clipboard formats and holds the pointer to the installed clipboard. A format's
 * number is 0xC000 plus its place in one shared list, so the second name registered gets 0xC001.
 * Names are only ever appended, which keeps a number valid for the whole run and lets the lookup
 * turn it back into the spelling first registered.
 */
#include "platform/Clipboard.h"

#include <cctype>
#include <vector>

namespace
{

constexpr std::uint32_t FirstNamedFormat = 0xC000;

std::vector<std::string> &RegisteredNames()
{
    static std::vector<std::string> Names;
    return Names;
}

bool SameName(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t Index = 0; Index < A.size(); ++Index)
        if (std::tolower(static_cast<unsigned char>(A[Index])) != std::tolower(static_cast<unsigned char>(B[Index])))
            return false;
    return true;
}

TClipboard *CurrentClipboard = nullptr;

} // namespace

std::uint32_t RegisterClipboardFormat(std::string_view Name)
{
    std::vector<std::string> &Names = RegisteredNames();
    for (std::size_t Index = 0; Index < Names.size(); ++Index)
        if (SameName(Names[Index], Name))
            return FirstNamedFormat + static_cast<std::uint32_t>(Index);
    Names.emplace_back(Name);
    return FirstNamedFormat + static_cast<std::uint32_t>(Names.size() - 1);
}

std::string GetClipboardFormatName(std::uint32_t Format)
{
    if (Format == CF_TEXT)
        return "CF_TEXT";
    const std::vector<std::string> &Names = RegisteredNames();
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // numbers.
    if (Format >= FirstNamedFormat && Format - FirstNamedFormat < Names.size())
        return Names[Format - FirstNamedFormat];
    return {};
}

TClipboard *GetClipboard()
{
    return CurrentClipboard;
}

TClipboard *SetClipboard(TClipboard *Clipboard)
{
    TClipboard *Previous = CurrentClipboard;
    CurrentClipboard = Clipboard;
    return Previous;
}
