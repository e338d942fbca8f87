// The game's file set: bases and checked files in the game's reading order, a file
// replaced by a later one at the same game path, files the game never reads set apart,
// archives read as bases, and each file on disk listed once.

#include "BigArchiveWriter.h"
#include "check/TGameFileSet.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using TestSupport::TTempDir;
namespace fs = std::filesystem;

// Builds small file trees in a temporary folder, merges them through TGameFileSet and compares the
// outcome as plain text lines. WriteTree gives each file its own path as content, so a later Read
// shows which copy was chosen. Build takes the bases, then the files to check, and Listing
// flattens the resulting entries in their order, which makes position part of what is compared.
// The fixture's tests start from the same game and mod trees and a six-rule table; the corpus test
// at the end uses the shipped table and checks properties of the whole listing instead.
TGameFileTable SmallTable()
{
    TGameFileTable Table;
    // The order of these rules decides the expected listings: Weapon.ini (rule 2) comes before the
    // Object folder (rule 3), and CommandSet.ini (rule 5) after it. The debug and never rules give
    // the listings files that have a rule but are not read.
    Table.LoadFromLines({"file Data\\INI\\Default\\GameData.ini", "file Data\\INI\\GameDataDebug.ini debug",
                         "file Data\\INI\\Weapon.ini", "folder Data\\INI\\Object",
                         "file Data\\INI\\MemoryPools.ini never", "file Data\\INI\\CommandSet.ini"},
                        "small.dat");
    return Table;
}

// Writes each file (path below Root, with '/') with its path as its bytes.
void WriteTree(const fs::path &Root, const std::vector<std::string> &Files)
{
    for (const std::string &File : Files)
    {
        // The parent must exist before the file is written; create_directories accepts a folder
        // that is already there, so lists may name files in any order.
        fs::create_directories((Root / File).parent_path());
        TestSupport::WriteFileBytes(Root / File, File);
    }
}

const char *RoleName(TGameFileRole Role)
{
    switch (Role)
    {
    case TGameFileRole::Read:
        return "read";
    case TGameFileRole::DebugOnly:
        return "debug";
    case TGameFileRole::NotRead:
        return "not-read";
    }
    // Reached only by a value outside the three enumerators; the "?" then shows up as a mismatch
    // in a compared listing.
    return "?";
}

// The set as "SHOWN ROLE checked|base [map]" lines, shown paths below Root.
std::vector<std::string> Listing(const TGameFileSet &Set, const fs::path &Root)
{
    // The closing slash keeps the test to whole folder names and is erased along with the root, so
    // "ROOT/mod/readme.ini" becomes "mod/readme.ini". A path outside Root stays whole.
    const std::string Prefix = Root.string() + "/";
    std::vector<std::string> Lines;
    for (const TGameFile &File : Set.Files())
    {
        std::string Shown = File.ShownPath;
        if (Shown.rfind(Prefix, 0) == 0)
            Shown.erase(0, Prefix.size());
        Lines.push_back(Shown + " " + RoleName(File.Role) + (File.Checked ? " checked" : " base") +
                        (File.MapOverride ? " map" : ""));
    }
    return Lines;
}

// GoogleTest makes a new fixture object for each test, so a test may add links, swap files for
// FIFOs or write archives without changing the trees another test sees.
class GameFileSetTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Twelve files, eleven of them .ini. Default/ButtonSets.ini has no rule in the small
        // table, and readme.txt must never appear in a listing.
        WriteTree(Dir / "game",
                  {"Data/INI/Default/GameData.ini", "Data/INI/GameDataDebug.ini", "Data/INI/Weapon.ini",
                   "Data/INI/CommandSet.ini", "Data/INI/Object/b.ini", "Data/INI/Object/A.ini",
                   "Data/INI/Object/_x.ini", "Data/INI/Object/zz.ini", "Data/INI/Object/Aa/c.ini",
                   "Data/INI/Default/ButtonSets.ini", "Data/INI/MemoryPools.ini", "Data/INI/Object/readme.txt"});
        // weapon.ini and Object/a.ini differ from the game tree's names in letter case alone, so
        // replacing them depends on game paths matching without regard to case. The map file and
        // readme.ini lie outside Data/INI and so have no game path.
        WriteTree(Dir / "mod", {"Data/INI/weapon.ini", "Data/INI/Object/a.ini", "Data/INI/Object/new.ini",
                                "Data/INI/Default/ButtonSets.ini", "Data/INI/GameDataDebug.ini", "Maps/MyMap/map.ini",
                                "readme.ini"});
    }
    std::string In(const std::string &Name) const { return (Dir / Name).string(); }

    TTempDir Dir;
    TGameFileTable Table = SmallTable();
};

TEST_F(GameFileSetTest, ListsTheFilesInTheGamesOrderWithLaterFilesReplacingEarlier)
{
    TGameFileSet Set(Table);
    std::string Error;
    ASSERT_TRUE(Set.Build({In("game")}, {In("mod")}, Error)) << Error;
    // The game tree's own ButtonSets.ini, GameDataDebug.ini and MemoryPools.ini are absent: a base
    // adds just what the game reads. The mod's unread files stay listed, since a checked file is
    // reported whatever its role.
    const std::vector<std::string> Expected = {
        "game/Data/INI/Default/GameData.ini read base",
        "mod/Data/INI/weapon.ini read checked",
        // A folder's own files first, sorted with letters as lower case ('_' before 'a'),
        // then those of its subfolders.
        "game/Data/INI/Object/_x.ini read base",
        "mod/Data/INI/Object/a.ini read checked",
        "game/Data/INI/Object/b.ini read base",
        "mod/Data/INI/Object/new.ini read checked",
        "game/Data/INI/Object/zz.ini read base",
        "game/Data/INI/Object/Aa/c.ini read base",
        "game/Data/INI/CommandSet.ini read base",
        // Checked files the table does not place, then those the game does not read.
        "mod/Maps/MyMap/map.ini read checked map",
        "mod/readme.ini read checked",
        "mod/Data/INI/Default/ButtonSets.ini not-read checked",
        "mod/Data/INI/GameDataDebug.ini debug checked",
    };
    EXPECT_EQ(Listing(Set, Dir.Path()), Expected);

    // Each file holds its path below its tree: the replacing file's bytes are read.
    std::string Bytes, Problem;
    for (const TGameFile &File : Set.Files())
    {
        ASSERT_TRUE(Set.Read(File, Bytes, Problem)) << File.ShownPath << ": " << Problem;
        // Drops the temporary folder and its slash; the next line drops the tree's name too.
        // "mod/Data/INI/weapon.ini" leaves "Data/INI/weapon.ini", which is what WriteTree stored
        // in that file.
        const std::string Shown = File.ShownPath.substr(Dir.Path().string().size() + 1);
        EXPECT_EQ(Bytes, Shown.substr(Shown.find('/') + 1));
    }
    // The game path keeps the spelling found on disk, here the mod's small "w", not the
    // "Weapon.ini" of the rule.
    EXPECT_EQ(Set.Files()[1].GamePath, "Data\\INI\\weapon.ini");
    EXPECT_EQ(Set.Files()[7].GamePath, "Data\\INI\\Object\\Aa\\c.ini");
    // Entry 10 is mod/readme.ini: with no Data/INI in its path, it has no game path at all.
    EXPECT_EQ(Set.Files()[10].GamePath, "");
}

TEST_F(GameFileSetTest, ReadsArchivesAndDataIniFoldersAsBases)
{
    // One member for each case: two plain ones, one stored with forward slashes, one .ini outside
    // Data\INI and one below it that is no .ini. The last two must not be listed.
    TestSupport::WriteFileBytes(Dir / "INIZH.big",
                                CheckTest::BigArchiveBytes({{"Data\\INI\\Weapon.ini", "Weapon Gun\r\nEnd\r\n"},
                                                            {"Data\\INI\\Object\\A.ini", "Object A\r\nEnd\r\n"},
                                                            {"Data/INI/Object/Slashes.ini", "Object S\r\nEnd\r\n"},
                                                            {"Art\\Textures\\a.ini", "not INI data"},
                                                            {"Data\\INI\\Readme.txt", "text"}}));
    // This base is named by its data/ini folder itself rather than by the folder above it, and in
    // lower case.
    WriteTree(Dir / "patch", {"data/ini/object/a.ini"});
    TGameFileSet Set(Table);
    std::string Error;
    ASSERT_TRUE(Set.Build({In("INIZH.big"), In("patch/data/ini")}, {}, Error)) << Error;
    const std::vector<std::string> Expected = {
        "INIZH.big/Data/INI/Weapon.ini read base",
        "patch/data/ini/object/a.ini read base",
        "INIZH.big/Data/INI/Object/Slashes.ini read base",
    };
    // The patch is the later base, so its a.ini takes the place of the archive's Object\A.ini, and
    // it stands first in the folder because "a.ini" sorts before "slashes.ini".
    EXPECT_EQ(Listing(Set, Dir.Path()), Expected);
    ASSERT_EQ(Set.Archives().size(), 1u);
    std::string Bytes, Problem;
    ASSERT_TRUE(Set.Read(Set.Files()[0], Bytes, Problem)) << Problem;
    EXPECT_EQ(Bytes, "Weapon Gun\r\nEnd\r\n");
    ASSERT_TRUE(Set.Read(Set.Files()[2], Bytes, Problem)) << Problem;
    EXPECT_EQ(Bytes, "Object S\r\nEnd\r\n");
    // Entry 1 comes from disk while its neighbours come from the archive, so one set has to read
    // from both kinds of source.
    ASSERT_TRUE(Set.Read(Set.Files()[1], Bytes, Problem)) << Problem;
    EXPECT_EQ(Bytes, "data/ini/object/a.ini");

    // A checked file replaces the archive's member.
    ASSERT_TRUE(Set.Build({In("INIZH.big")}, {In("mod/Data/INI/weapon.ini")}, Error)) << Error;
    // A.ini of the archive is back because this Build was not given the patch: each Build starts
    // from its own arguments and keeps nothing of the one before.
    EXPECT_EQ(Listing(Set, Dir.Path()), (std::vector<std::string>{"mod/Data/INI/weapon.ini read checked",
                                                                  "INIZH.big/Data/INI/Object/A.ini read base",
                                                                  "INIZH.big/Data/INI/Object/Slashes.ini read base"}));
}

TEST_F(GameFileSetTest, ChecksTheIniFilesOfAnArchiveGivenToCheck)
{
    // The upper-case extension must still be taken for an archive. The texture is no .ini and is
    // left out.
    TestSupport::WriteFileBytes(Dir / "Mod.BIG",
                                CheckTest::BigArchiveBytes({{"Data\\INI\\Weapon.ini", "Weapon Gun\r\nEnd\r\n"},
                                                            {"Data\\INI\\Default\\ButtonSets.ini", "x"},
                                                            {"Art\\Textures\\a.tga", "not INI data"}}));
    // Four bytes, too few for an archive. Among the files to check this must not fail Build; the
    // entry carries the problem instead, whereas a spoilt base makes Build return false.
    TestSupport::WriteFileBytes(Dir / "spoilt.big", "BIGF");
    TGameFileSet Set(Table);
    std::string Error;
    ASSERT_TRUE(Set.Build({In("game")}, {In("Mod.BIG"), In("spoilt.big")}, Error)) << Error;
    std::vector<std::string> Listed = Listing(Set, Dir.Path());
    // Only the head of the listing matters here: the archive's Weapon.ini replaces the game's and
    // keeps its place between GameData.ini and the objects. A shorter listing would be padded with
    // empty strings and fail the comparison.
    Listed.resize(3);
    EXPECT_EQ(Listed, (std::vector<std::string>{"game/Data/INI/Default/GameData.ini read base",
                                                "Mod.BIG/Data/INI/Weapon.ini read checked",
                                                "game/Data/INI/Object/_x.ini read base"}));
    std::string Bytes, Problem;
    ASSERT_TRUE(Set.Read(Set.Files()[1], Bytes, Problem)) << Problem;
    EXPECT_EQ(Bytes, "Weapon Gun\r\nEnd\r\n");
    const std::vector<TGameFile> &Files = Set.Files();
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around to a huge
    // unsigned number.
    ASSERT_GE(Files.size(), 2u);
    EXPECT_EQ(Files[Files.size() - 2].ShownPath, In("spoilt.big"));
    EXPECT_EQ(Files[Files.size() - 2].Problem, "cannot read the archive: too short for a BIGF archive (4 bytes)");
    EXPECT_EQ(Files.back().ShownPath, In("Mod.BIG") + "/Data/INI/Default/ButtonSets.ini");
    EXPECT_EQ(Files.back().Role, TGameFileRole::NotRead);
}

TEST_F(GameFileSetTest, RefusesBasesItCannotUse)
{
    TestSupport::WriteFileBytes(Dir / "notes.txt", "x");
    TestSupport::WriteFileBytes(Dir / "spoilt.big", "BIGF\x10");
    // Has a Data folder but no INI in it, so it comes close to a usable base without being one.
    fs::create_directories(Dir / "empty/Data");
    const std::string Neither = ": not a folder holding Data/INI, a Data/INI folder or a .big archive";
    struct TCase
    {
        std::string Base;
        std::string Error;
    };
    // "game/Data" is refused although INI lies directly in it: it neither holds Data/INI nor is
    // such a folder itself.
    const TCase Cases[] = {
        {In("missing"), In("missing") + ": no such file or folder"},
        {In("notes.txt"), In("notes.txt") + Neither},
        {In("empty"), In("empty") + Neither},
        {In("game/Data"), In("game/Data") + Neither},
        {In("spoilt.big"), In("spoilt.big") + ": too short for a BIGF archive (5 bytes)"},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Base);
        TGameFileSet Set(Table);
        std::string Error;
        // The usable game folder comes first, so this shows that one bad base refuses the whole
        // build.
        EXPECT_FALSE(Set.Build({In("game"), Case.Base}, {In("mod")}, Error));
        EXPECT_EQ(Error, Case.Error);
        // No partial listing is left behind, not even the files of the good base.
        EXPECT_TRUE(Set.Files().empty());
    }
}

TEST_F(GameFileSetTest, ReadsEachFileOnceAndMarksCheckedFilesALaterOneReplaces)
{
    TGameFileSet Set(Table);
    std::string Error;
    // A base also given to check: each file once, as a checked file.
    ASSERT_TRUE(Set.Build({In("game")}, {In("game")}, Error)) << Error;
    std::vector<std::string> Listed = Listing(Set, Dir.Path());
    // The twelve files of the game tree less readme.txt. Unread ones count here because the tree
    // is also given to check.
    EXPECT_EQ(Listed.size(), 11u);
    for (const std::string &Line : Listed)
        EXPECT_NE(Line.find(" checked"), std::string::npos) << Line;

    // A file and the folder it lies in.
    ASSERT_TRUE(Set.Build({}, {In("mod/Data/INI/weapon.ini"), In("mod"), In("mod/Data/INI/../INI/weapon.ini")}, Error));
    // weapon.ini is reached three ways: by its own path, through the mod folder and through a path
    // with "..". The count of 1 requires those spellings to be recognised as one file.
    EXPECT_EQ(std::count_if(Set.Files().begin(), Set.Files().end(),
                            [](const TGameFile &File) { return File.GamePath == "Data\\INI\\weapon.ini"; }),
              1);

    // Hard links are files at two paths, as a copy made of links is: the game reads both.
    fs::create_hard_link(Dir / "mod/Data/INI/Object/a.ini", Dir / "mod/Data/INI/Object/linked.ini");
    fs::create_directories(Dir / "copy");
    fs::create_hard_link(Dir / "mod/readme.ini", Dir / "copy/readme.ini");
    ASSERT_TRUE(Set.Build({}, {In("mod"), In("copy")}, Error)) << Error;
    // Counts by shown path. A set that told files apart by device and inode would list just one of
    // each linked pair and fail here.
    for (const char *Linked :
         {"mod/Data/INI/Object/a.ini", "mod/Data/INI/Object/linked.ini", "mod/readme.ini", "copy/readme.ini"})
        EXPECT_EQ(std::count_if(Set.Files().begin(), Set.Files().end(),
                                [&](const TGameFile &File) { return File.ShownPath == In(Linked); }),
                  1)
            << Linked;

    // Two checked trees: the later one's file is read, the earlier one is not.
    ASSERT_TRUE(Set.Build({}, {In("game"), In("mod")}, Error)) << Error;
    // The capital W picks the game's file; the mod's copy has the game path "Data\INI\weapon.ini".
    const auto Found = std::find_if(Set.Files().begin(), Set.Files().end(),
                                    [](const TGameFile &File) { return File.GamePath == "Data\\INI\\Weapon.ini"; });
    ASSERT_NE(Found, Set.Files().end());
    EXPECT_EQ(Found->Role, TGameFileRole::NotRead);
    EXPECT_EQ(Found->ReplacedBy, In("mod") + "/Data/INI/weapon.ini");
    // Nine files are read from the two trees together, at positions 0 to 8, so the replaced file
    // has to come after them.
    EXPECT_GT(Found - Set.Files().begin(), 8);
}

TEST_F(GameFileSetTest, UnreadableCheckedFilesCarryTheirProblem)
{
    const std::string Fifo = In("mod/Data/INI/Object/fifo.ini");
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    TGameFileSet Set(Table);
    std::string Error;
    // Neither a FIFO nor a missing path makes Build fail; each becomes an entry, so the other
    // files of a run can still be checked.
    ASSERT_TRUE(Set.Build({}, {Fifo, In("mod/gone.ini")}, Error)) << Error;
    ASSERT_EQ(Set.Files().size(), 2u);
    ::alarm(20); // a read that waits ends the test run instead of hanging it
    // Starts with old content to show that a refused read empties the buffer.
    std::string Bytes = "old", Problem;
    // Tells the two entries apart by disk path, so the test does not depend on their order.
    const TGameFile &Pipe = Set.Files()[0].DiskPath == Fifo ? Set.Files()[0] : Set.Files()[1];
    const TGameFile &Gone = Set.Files()[0].DiskPath == Fifo ? Set.Files()[1] : Set.Files()[0];
    EXPECT_FALSE(Set.Read(Pipe, Bytes, Problem));
    EXPECT_EQ(Problem, "cannot open the file: not a regular file");
    EXPECT_TRUE(Bytes.empty());
    ::alarm(0);
    // The missing file's problem is already known after Build; the Read below must report that
    // same text.
    EXPECT_EQ(Gone.Problem, "no such file or folder");
    EXPECT_FALSE(Set.Read(Gone, Bytes, Problem));
    EXPECT_EQ(Problem, "no such file or folder");
}

TEST_F(GameFileSetTest, AFileSwappedForAFifoAfterTheWalkIsRefusedAtOnce)
{
    TGameFileSet Set(Table);
    std::string Error;
    ASSERT_TRUE(Set.Build({}, {In("mod/Data/INI/Object")}, Error)) << Error;
    ASSERT_EQ(Set.Files().size(), 2u);
    // The walk listed a regular file; by the time it is read it is a FIFO.
    const std::string Swapped = In("mod/Data/INI/Object/a.ini");
    // mkfifo fails on a path that exists, so the regular file has to go first.
    fs::remove(Swapped);
    ASSERT_EQ(::mkfifo(Swapped.c_str(), 0644), 0);
    ::alarm(20); // a read that waits for a writer ends the test run instead of hanging it
    std::vector<std::string> Read;
    for (const TGameFile &File : Set.Files())
    {
        std::string Bytes = "old", Problem;
        // Puts content and refusal into one list of strings, so a single comparison shows that
        // new.ini is still read after or before a refusal.
        Read.push_back(Set.Read(File, Bytes, Problem) ? Bytes : "refused: " + Problem);
    }
    ::alarm(0);
    // Sorting makes the result independent of the listing order; "D" sorts before "r", which puts
    // the file that was read first.
    std::sort(Read.begin(), Read.end());
    EXPECT_EQ(Read, (std::vector<std::string>{"Data/INI/Object/new.ini",
                                              "refused: cannot open the file: not a regular file"}));
}

TEST(GameFileSet, GamePathsAndOverrideFiles)
{
    // The last Data/INI pair in a path counts, ".." is resolved, and the case on disk is kept.
    // Both names must match as whole folders, so "Data/INIs" gives an empty game path.
    const std::pair<const char *, const char *> GamePaths[] = {
        {"mod/Data/INI/Object/a.ini", "Data\\INI\\Object\\a.ini"},
        {"mod/data/ini/a.ini", "data\\ini\\a.ini"},
        {"/x/Data/INI/Data/INI/a.ini", "Data\\INI\\a.ini"},
        {"mod/Data/INI/../INI/a.ini", "Data\\INI\\a.ini"},
        {"mod/Data/a.ini", ""},
        {"INI/a.ini", ""},
        {"Data/INIs/a.ini", ""},
    };
    for (const auto &[Disk, Game] : GamePaths)
        EXPECT_EQ(TGameFileSet::GamePathOf(Disk), Game) << Disk;
    // The final name decides, in either case and after either kind of slash. A name that merely
    // ends in map.ini, or a folder called map.ini, does not count.
    for (const char *Path : {"map.ini", "Maps/X/MAP.INI", "Data\\INI\\solo.ini"})
        EXPECT_TRUE(TGameFileSet::IsMapOverride(Path)) << Path;
    for (const char *Path : {"amap.ini", "map.ini/x.ini", "map.ini.bak"})
        EXPECT_FALSE(TGameFileSet::IsMapOverride(Path)) << Path;
}

} // namespace

namespace
{

// The sample mod read over the game, with the shipped table: each game path read once,
// from the mod where it has the file, in the table's order.
TEST(GameFileSetCorpus, ModOverGameReadsEachGamePathOnceInTheTablesOrder)
{
    TESVOR_REQUIRE_CORPUS();
    TGameFileTable Table;
    Table.LoadFromFile(TESVOR_GAME_FILES_FILE);
    TGameFileSet Set(Table);
    std::string Error;
    const std::string Game = (TestSupport::CorpusDir() / "zerohour").string();
    const std::string Mod = (TestSupport::CorpusDir() / "rotr").string();
    ASSERT_TRUE(Set.Build({Game}, {Mod}, Error)) << Error;

    std::set<std::string> ModPaths, ReadPaths;
    std::vector<std::string> NotRead;
    // Starts below the first rule's index, 0, so the first file read passes the order check
    // whichever rule places it.
    int LastRule = -1;
    bool PastReadFiles = false;
    for (const TGameFile &File : Set.Files())
    {
        SCOPED_TRACE(File.ShownPath);
        ASSERT_FALSE(File.GamePath.empty());
        // Both sets hold keys, not spelled paths; the second loop must build its keys the same way
        // for its lookup to match.
        const std::string Key = TGameFileTable::Key(File.GamePath);
        if (File.Checked)
            ModPaths.insert(Key);
        if (File.Role != TGameFileRole::Read)
        {
            EXPECT_TRUE(File.Checked);
            NotRead.push_back(File.GamePath);
            // From the first unread file on, a file with role Read is a failure: the unread ones
            // form the tail of the listing.
            PastReadFiles = true;
            continue;
        }
        EXPECT_FALSE(PastReadFiles);
        EXPECT_TRUE(ReadPaths.insert(Key).second) << "read twice";
        const int Rule = Table.Find(File.GamePath);
        // Equal is allowed because the files below one folder rule share its index; a smaller
        // index would mean a file read out of the table's order.
        EXPECT_GE(Rule, LastRule);
        LastRule = Rule;
    }
    // Every game file the mod also has is read from the mod.
    for (const TGameFile &File : Set.Files())
    {
        // Needs its own pass: a base file can be listed before the mod's files, when ModPaths is
        // not yet complete.
        if (!File.Checked)
        {
            EXPECT_EQ(ModPaths.count(TGameFileTable::Key(File.GamePath)), 0u) << File.ShownPath;
        }
    }
    // Counts the mod's distinct game paths, the eight unread ones below included, since keys are
    // collected before the role is looked at.
    EXPECT_EQ(ModPaths.size(), 502u);
    // In the order of their shown paths (bytes).
    const std::vector<std::string> ExpectedNotRead = {
        "Data\\INI\\CommandMapDebug.ini",     "Data\\INI\\CommandMapDemo.ini",    "Data\\INI\\ControlBarResizer.ini",
        "Data\\INI\\Default\\ButtonSets.ini", "Data\\INI\\Default\\Webpages.ini", "Data\\INI\\GameDataDebug.ini",
        "Data\\INI\\MemoryPools.ini",         "Data\\INI\\TechBuildings.ini"};
    EXPECT_EQ(NotRead, ExpectedNotRead);
}

} // namespace
