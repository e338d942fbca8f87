#pragma once
// A file named twice (a.ini and ./a.ini, a folder and a file inside it, a hard link or
// a symbolic link given by name, a folder given under two names) is one file: checked
// twice, each of its definitions would be reported as defined again against itself.
// Files met in folders are told apart by folder and name, though: a file and its hard
// link at another path are two files of a tree, and the game reads both.

#include "check/IniFileList.h"

#include <vector>

// Removes every file that is the same as one before it: for a file named as a PATH
// (Named[i]), the same device and inode as any earlier file; for a file met in a
// folder, the same folder (device and inode) and name as an earlier one met in a folder,
// or the same device and inode as an earlier file named as a PATH. Files that cannot be
// looked at stay: reading them says why.
void RemoveSameFiles(std::vector<TIniFile> &Files, const std::vector<bool> &Named);
