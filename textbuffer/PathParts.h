#pragma once
// The folder and the last name of a path, taken from the text alone (no file system
// look-up), as the save path needs them beside the file it writes.

#include <cstddef>
#include <string>

namespace PathParts
{

// The longest name one folder entry may have on the file systems the editor writes to.
constexpr std::size_t LongestFileName = 255;

// "." for a bare name, "/" for a name in the root folder.
std::string DirectoryOf(const std::string &Path);
std::string BaseNameOf(const std::string &Path);

} // namespace PathParts
