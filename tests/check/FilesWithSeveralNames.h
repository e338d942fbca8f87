#pragma once
// A tree in which files have several names: mod/a.ini (Object Tank) with the hard link
// hard.ini, and mod/sub/b.ini (Object Jeep) with the symbolic link soft.ini.

#include "TestSupport.h"

#include <filesystem>

inline void WriteFilesWithSeveralNames(const TestSupport::TTempDir &Dir)
{
    std::filesystem::create_directories(Dir / "mod/sub");
    TestSupport::WriteFileBytes(Dir / "mod/a.ini", "Object Tank\nEnd\n");
    TestSupport::WriteFileBytes(Dir / "mod/sub/b.ini", "Object Jeep\nEnd\n");
    std::filesystem::create_hard_link(Dir / "mod/a.ini", Dir / "hard.ini");
    std::filesystem::create_symlink(Dir / "mod/sub/b.ini", Dir / "soft.ini");
}
