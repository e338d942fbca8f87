#pragma once
// A file named twice (a.ini and ./a.ini, a folder and a file inside it, a hard link or
// a symbolic link given by name) is one file: checked twice, each of its definitions
// would be reported as defined again against itself.

#include "IniFileList.h"

#include <vector>

// Removes every file that is the same file (device and inode) as one before it. Files
// that cannot be looked at stay: reading them says why.
void RemoveSameFiles(std::vector<TIniFile> &Files);
