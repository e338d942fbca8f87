#pragma once
// The object index's rules, kept free of any toolkit so that the editor window's tree
// and `tesvor-cli index` list exactly the same entries.
//
// A line begins an object definition when, after its leading bytes of code 32 or less
// are removed, its upper-case form (code page rules) begins with "OBJECT". That also
// takes longer first words such as ObjectCreationList; a commented line never matches.

#include "platform/Strings.h"

#include <string>
#include <string_view>
#include <vector>

// The line without its leading bytes of code 32 or less.
std::string_view TrimLeftControls(std::string_view Line);

// True when the line starts an object definition (rule above).
bool IsObjectLine(std::string_view Line);

// The entry's label for a trimmed object line: the word after the first space, cut at
// a further space or a ";", without surrounding bytes of code 32 or less. A line with
// no space, or whose first byte is the space, is its own label. Tabs are no spaces here.
std::string ExtractObjectName(std::string_view Text);

struct TObjectIndexEntry
{
    int LineIndex; // 0-based index in the line list
    std::string Label;
};

// Every entry of the index, in document order.
std::vector<TObjectIndexEntry> CollectObjectIndex(const TStrings &Lines);
