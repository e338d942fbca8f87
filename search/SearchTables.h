#pragma once
// The search engine's 256-entry byte tables, shared by every engine and built once,
// before the first engine exists.
//
// The comparison table has two forms, kept side by side so that engines with different
// case settings never disturb each other: the identity form (case matters) and the
// folded form (every byte mapped to its Windows-1252 lower case). Code 0 maps to 0 in
// both. The delimiter table says which bytes end a word: every byte except the
// code page's letters and digits and the underscore; code 0 is a delimiter.

namespace SearchTables
{

// The comparison table of the form for the given case setting.
const unsigned char *MakeCompTable(bool Sensitive);

// Whether each byte is a word delimiter.
const bool *MakeDelimiterTable();

} // namespace SearchTables
