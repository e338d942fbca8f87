#pragma once
// Whether a value's words parse the way the game's value readers take them. Each
// function gets the words after the field name and returns "" when they parse, else what
// is wrong ("expected a whole number, found 'abc'").

#include "check/TGameLineReader.h"

#include <string>
#include <vector>

namespace ValueSyntax
{

// A number as C's scanf reads it: the game reads the leading number of the word and
// ignores what follows ("50%" is 50).
bool StartsWithInteger(std::string_view Word);
bool StartsWithReal(std::string_view Word);
// Yes or No, without case.
bool IsBool(std::string_view Word);

// R:255 G:0 B:0 (A:n may follow); X:1 Y:2 Z:3. Each number as StartsWithReal takes it. The letters without case; the
// ':' may be a blank or '=' too, as the game splits these words at all three.
std::string CheckLabelled(const std::vector<TGameWord> &Words, std::size_t First, const char *Labels);

} // namespace ValueSyntax
