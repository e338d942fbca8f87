#pragma once
// A plain search to check the search engine against: every window from left to right;
// a window that matches is taken and the search goes on after it, a window that is
// rejected (by its text or by the whole-word test) lets the search go on at the next
// byte. That is what the skip-table scan must find, since each of its shifts passes
// over windows that cannot match only. Shared by the tests and the fuzz target.

#include "platform/CodePage.h"

#include <string_view>
#include <vector>

namespace PlainSearch
{

inline std::vector<int> FindAll(std::string_view Text, std::string_view Pattern, bool MatchCase, bool WholeWord)
{
    const auto Fold = [MatchCase](char C) {
        const auto Byte = static_cast<unsigned char>(C);
        return MatchCase ? Byte : CodePage::ToLower(Byte);
    };
    const auto IsWordByte = [](char C) {
        const auto Byte = static_cast<unsigned char>(C);
        return Byte == '_' || CodePage::IsAlphaNumeric(Byte);
    };
    std::vector<int> Found;
    const std::size_t M = Pattern.size();
    std::size_t Start = 0;
    while (M > 0 && Start + M <= Text.size())
    {
        bool Equal = true;
        for (std::size_t I = 0; I < M && Equal; ++I)
            Equal = Fold(Text[Start + I]) == Fold(Pattern[I]);
        const bool Whole =
            (Start == 0 || !IsWordByte(Text[Start - 1])) && (Start + M == Text.size() || !IsWordByte(Text[Start + M]));
        if (Equal && (!WholeWord || Whole))
        {
            Found.push_back(static_cast<int>(Start) + 1);
            Start += M;
        }
        else
            ++Start;
    }
    return Found;
}

} // namespace PlainSearch
