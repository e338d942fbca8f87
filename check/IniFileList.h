#pragma once
// The files a check covers: each PATH given is a file, checked whatever its name, or a
// folder searched recursively for "*.ini" in any case. As with grep -r, a file found in
// a folder is shown as the folder as given joined with its relative path, and symbolic
// links met inside folders are not followed.

#include <string>
#include <vector>

struct TIniFile
{
    std::string Path;    // as shown in messages
    std::string Problem; // why it cannot be checked ("" when it can)
};

// The files under Paths, sorted by shown path (bytes), each once: of the paths that name
// the same file only the first is kept.
std::vector<TIniFile> CollectIniFiles(const std::vector<std::string> &Paths);
