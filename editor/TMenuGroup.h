#pragma once
// A menu of a menu bar definition with its group number. The frame merges its own
// menu bar with the active editor window's by these numbers.

#include <utility>
#include <vector>

class QMenu;

using TMenuGroup = std::pair<int, QMenu *>;
using TMenuBarDefinition = std::vector<TMenuGroup>;
