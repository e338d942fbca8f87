#pragma once
// Lines and columns are counted in int, as in the editor: a text the editor refuses to
// load (more lines, or a longer line, than TextLimits allows) is refused by the checkers
// too, with the editor's message (ETextLimit), before a line is counted. Only a text that
// could pass a limit is scanned.

#include <string_view>

void RefuseTextPastLimits(std::string_view Text);
