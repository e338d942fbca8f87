#pragma once
// "Did you mean": the name among the allowed ones nearest to a misspelt one.

#include <string>
#include <string_view>
#include <vector>

// The candidate nearest to Word: one equal without case first, else the one with the
// fewest single-byte edits (case ignored), if that is few enough for a slip (at most a
// third of Word's length, at least 1, at most 3). "" when none is near.
std::string NearestName(std::string_view Word, const std::vector<std::string_view> &Candidates);
