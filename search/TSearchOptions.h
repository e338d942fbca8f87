/*
 * Lets callers combine search flags in one TSet and name each flag without its enumeration.
 * TTextSearch::SetOptions takes only ssoMatchCase and ssoWholeWord from such a set.
 */
#pragma once
// Options of one search or replacement, and the answer to a replacement prompt.

#include "platform/Sets.h"

#include <cstdint>

enum class TSearchOption : std::uint8_t
{
    ssoMatchCase,
    ssoWholeWord,
    ssoBackwards,
    ssoEntireScope,
    ssoSelectedOnly,
    ssoReplace,
    ssoReplaceAll,
    ssoPrompt,
};
using TSearchOptions = TSet<TSearchOption, std::uint8_t>;

// Unqualified names for the scoped enumerators, so that code can write
// Value.Contains(ssoMatchCase); a new enumerator needs its own line here.
constexpr TSearchOption ssoMatchCase = TSearchOption::ssoMatchCase;
constexpr TSearchOption ssoWholeWord = TSearchOption::ssoWholeWord;
constexpr TSearchOption ssoBackwards = TSearchOption::ssoBackwards;
constexpr TSearchOption ssoEntireScope = TSearchOption::ssoEntireScope;
constexpr TSearchOption ssoSelectedOnly = TSearchOption::ssoSelectedOnly;
constexpr TSearchOption ssoReplace = TSearchOption::ssoReplace;
constexpr TSearchOption ssoReplaceAll = TSearchOption::ssoReplaceAll;
constexpr TSearchOption ssoPrompt = TSearchOption::ssoPrompt;

enum class TReplaceAction
{
    raCancel,
    raSkip,
    raReplace,
    raReplaceAll
};
