// A save that replaces the target by a new file: the new file carries the target's
// extended attributes (user.* and ACLs), and the hidden temporary files that killed
// saves of the same target left behind are removed.

#include "textbuffer/TLineList.h"
#include "textbuffer/TemporaryNames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using TestSupport::EntriesOf;

ino_t InodeOf(const fs::path &Path)
{
    struct stat Info
    {
    };
    return ::stat(Path.c_str(), &Info) == 0 ? Info.st_ino : 0;
}

// An attribute's value; "(absent)" when the file has none of that name.
std::string AttributeOf(const fs::path &Path, const char *Name)
{
    char Value[1024];
    const ssize_t Size = ::getxattr(Path.c_str(), Name, Value, sizeof Value);
    return Size < 0 ? "(absent)" : std::string(Value, static_cast<std::size_t>(Size));
}

// An access ACL in the kernel's attribute form: the owner may read and write, the user
// nobody (65534), the group and the mask may read, others nothing (mode 0640).
std::string AccessAcl()
{
    struct TEntry
    {
        std::uint16_t Tag;
        std::uint16_t Permissions;
        std::uint32_t Id;
    };
    const std::uint32_t NoId = 0xFFFFFFFF;
    const TEntry Entries[] = {{0x01, 6, NoId}, {0x02, 4, 65534}, {0x04, 4, NoId}, {0x10, 4, NoId}, {0x20, 0, NoId}};
    const std::uint32_t Version = 2;
    std::string Bytes(reinterpret_cast<const char *>(&Version), sizeof Version);
    for (const TEntry &Entry : Entries)
        Bytes.append(reinterpret_cast<const char *>(&Entry), sizeof Entry);
    return Bytes;
}

bool SetAttribute(const fs::path &Path, const char *Name, const std::string &Value)
{
    if (::setxattr(Path.c_str(), Name, Value.data(), Value.size(), 0) == 0)
        return true;
    std::printf("[ SKIPPED  ] the file system of %s refuses the attribute %s: %s\n", Path.c_str(), Name,
                std::strerror(errno));
    return false;
}

TEST(ReplacedFile, ExtendedAttributesAreCarriedOver)
{
    struct TCase
    {
        const char *Name;
        const char *Attribute;
        std::string Value;
        // Sets the attribute up in Dir for Target; false when the file system refuses.
        std::function<bool(const fs::path &Dir, const fs::path &Target)> SetUp;
    };
    const std::vector<TCase> Cases = {
        {"a user attribute", "user.tesvor.origin", "mod pack 1.2",
         [](const fs::path &, const fs::path &Target) {
             return SetAttribute(Target, "user.tesvor.origin", "mod pack 1.2");
         }},
        {"an access ACL", "system.posix_acl_access", AccessAcl(),
         [](const fs::path &, const fs::path &Target) {
             ::chmod(Target.c_str(), 0640);
             return SetAttribute(Target, "system.posix_acl_access", AccessAcl());
         }},
        // The new file would inherit the folder's default ACL; the target has none.
        {"no ACL in a folder with a default ACL", "system.posix_acl_access", "(absent)",
         [](const fs::path &Dir, const fs::path &) {
             return SetAttribute(Dir, "system.posix_acl_default", AccessAcl());
         }},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TestSupport::TTempDir Dir;
        const fs::path Target = Dir / "target.ini";
        TestSupport::WriteFileBytes(Target, "old\n");
        ::chmod(Target.c_str(), 0640);
        if (!Case.SetUp(Dir.Path(), Target))
            continue;
        ASSERT_EQ(AttributeOf(Target, Case.Attribute), Case.Value);
        const ino_t Before = InodeOf(Target);

        TLineList List;
        List.SetFileFormat(TTextFileFormat::tffUnix);
        List.Add("new");
        List.SaveToFile(Target.string());

        EXPECT_EQ(TestSupport::ReadFileBytes(Target), "new\n");
        EXPECT_EQ(AttributeOf(Target, Case.Attribute), Case.Value);
        EXPECT_NE(InodeOf(Target), Before) << "replaced, not written in place";
        EXPECT_EQ(EntriesOf(Dir.Path()), std::vector<std::string>{"target.ini"});
    }
}

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t Child = ::fork();
    if (Child == 0)
        ::_exit(0);
    ::waitpid(Child, nullptr, 0);
    return Child;
}

TEST(ReplacedFile, LeftoversOfKilledSavesOfTheSameFileAreRemoved)
{
    const std::string Dead = std::to_string(EndedProcess());
    struct TCase
    {
        std::string Name;
        bool Removed;
    };
    const std::vector<TCase> Cases = {
        {".target.ini." + Dead + ".6630a1b2.1.tmp", true},
        {".target.ini." + Dead + ".0.17.tmp", true},
        {".target.ini.1.6630a1b2.1.tmp", false}, // process 1 runs
        {".other.ini." + Dead + ".6630a1b2.1.tmp", false},
        {".target.in." + Dead + ".6630a1b2.1.tmp", false},
        {"target.ini." + Dead + ".6630a1b2.1.tmp", false},
        {".target.ini." + Dead + ".6630a1b2.1.tmp~", false},
        {".target.ini." + Dead + ".6630a1b2.tmp", false},
        {".target.ini." + Dead + ".66z0a1b2.1.tmp", false},
        {".target.ini.." + Dead + ".6630a1b2.1.tmp", false},
        {".tesvor." + Dead + ".6630a1b2.1.tmp", false}, // whose target is not known
    };
    for (const bool TargetExists : {true, false})
    {
        SCOPED_TRACE(TargetExists ? "saved over the target" : "saved as a new file");
        TestSupport::TTempDir Dir;
        const fs::path Target = Dir / "target.ini";
        if (TargetExists)
            TestSupport::WriteFileBytes(Target, "old\n");
        for (const TCase &Case : Cases)
            TestSupport::WriteFileBytes(Dir / Case.Name, "a copy\n");
        // A name as a save in another process makes it, that process ended since.
        const pid_t Maker = ::fork();
        if (Maker == 0)
        {
            FILE *Made = std::fopen(TemporaryNames::For(Target.string(), 0).c_str(), "w");
            ::_exit(Made != nullptr ? 0 : 1);
        }
        int Status = 0;
        ::waitpid(Maker, &Status, 0);
        ASSERT_EQ(Status, 0);
        // The same name as a folder is not a file a save made.
        fs::create_directory(Dir / (".target.ini." + Dead + ".6630a1b2.2.tmp"));

        TLineList List;
        List.Add("new");
        List.SaveToFile(Target.string());

        std::vector<std::string> Expected = {"target.ini", ".target.ini." + Dead + ".6630a1b2.2.tmp"};
        for (const TCase &Case : Cases)
            if (!Case.Removed)
                Expected.push_back(Case.Name);
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(EntriesOf(Dir.Path()), Expected);
    }
}

} // namespace
