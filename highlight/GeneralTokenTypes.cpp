/*
 * Turns a token kind's ordinal into its name by indexing a table whose order must follow the
 * enumeration: 2 gives "tkKey".
 */
#include "highlight/GeneralTokenTypes.h"

#include <array>

std::string_view TokenKindName(int Kind)
{
    static constexpr std::array<std::string_view, TokenKindCount> Names = {
        "tkComment",      "tkIdentifier", "tkKey",    "tkNull",   "tkNumber",
        "tkPreprocessor", "tkSpace",      "tkString", "tkSymbol", "tkUnknown",
    };
    if (Kind < 0 || Kind >= TokenKindCount)
        return {};
    return Names[static_cast<std::size_t>(Kind)];
}
