#pragma once
// Definition names compare without case, as the game looks them up (code page rules).

#include <string_view>

bool SameDefinitionName(std::string_view A, std::string_view B);
