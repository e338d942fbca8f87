#pragma once
// The names of the hidden temporary files a save makes beside its target, and the
// removal of those that a killed save left behind.
//
// A name is ".NAME.PID.TIME.N.tmp": NAME the target's name, PID the saving process,
// TIME the seconds since 1970 in hexadecimal, N a counter. When that would be longer
// than a folder entry may be, ".tesvor.PID.TIME.N.tmp" is used instead.

#include <string>

namespace TemporaryNames
{

// A name beside Target that no other save uses at the same moment (O_EXCL makes sure
// of it); Attempt varies it after a clash.
std::string For(const std::string &Target, unsigned Attempt);

// Whether Entry (a folder entry, no path) is a temporary name of a save of the file
// TargetName; Pid is set to the process that made it.
bool IsTemporaryOf(const std::string &Entry, const std::string &TargetName, long &Pid);

// Removes the temporary files of saves of Target that were killed between giving the
// file a name and renaming it: only regular files of this user whose name is one of
// this program's names for Target and whose process no longer runs. Best effort.
void RemoveLeftovers(const std::string &Target);

} // namespace TemporaryNames
