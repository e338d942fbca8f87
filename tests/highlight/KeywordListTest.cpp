// The keyword list: its order and duplicate rule, IsKeyword against a plain linear
// search, SetKeyWords, and reading the keyword file.

#include "platform/CodePage.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "platform/Exceptions.h"
#include "highlight/KeywordFile.h"
#include "highlight/TGeneralHighlighter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// Counts heap allocations, so a test can show that a call makes none.
namespace
{
std::atomic<long> AllocationCount{0};
}

// Not inlined, so the compiler's allocation checks see no malloc/free pairs.
[[gnu::noinline]] void *operator new(std::size_t Size)
{
    // Relaxed ordering is enough because only the number of calls matters. The counter orders no
    // other memory.
    AllocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the test below would take for exhausted memory, so a
    // request for zero bytes asks for one.
    if (void *Memory = std::malloc(Size == 0 ? 1 : Size))
        return Memory;
    throw std::bad_alloc();
}
// The block came from malloc in the replaced operator new, so it must go back through free. The
// standard array forms forward to these operators, so array allocations are counted too.
[[gnu::noinline]] void operator delete(void *Memory) noexcept
{
    std::free(Memory);
}
[[gnu::noinline]] void operator delete(void *Memory, std::size_t) noexcept
{
    std::free(Memory);
}

namespace
{

using TestSupport::TTempDir;
using TestSupport::WriteFileBytes;

// Copies the entries into owned strings, so a whole list can be compared in one expectation and
// the copy outlives later changes to the list.
std::vector<std::string> Entries(const TStrings &List)
{
    std::vector<std::string> Result;
    for (int I = 0; I < List.GetCount(); ++I)
        Result.emplace_back(List.Get(I));
    return Result;
}

bool IsKeyToken(TGeneralHighlighter &H, const std::string &Line)
{
    // The highlighter is reused between probes, so a range left over from an earlier line must not
    // influence this one.
    H.ResetRange();
    H.SetLine(Line, 0);
    // The kind alone is not enough: the first token of "End x" could be a keyword without being
    // the whole line. Comparing the text accepts a word only when a single token covers all of it.
    return H.GetTokenID() == tkKey && H.GetToken() == Line;
}

TEST(KeywordList, BuiltInKeywordsMatchWholeIdentifiersInAnyCase)
{
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    for (const char *Key : {"End", "end", "END", "OBJECT", "Object", "upgrade"})
        EXPECT_TRUE(IsKeyToken(H, Key)) << Key;
    for (const char *Other : {"Objects", "EndIf", "Upgrade_AmericaTOWMissile", "En", "OBJECT_"})
        EXPECT_FALSE(IsKeyToken(H, Other)) << Other;
}

struct TFileCase
{
    const char *Name;
    // A std::string rather than a C string, because one row contains a NUL. Its length is given
    // explicitly: "Armor", NUL, "Body" and the line feed make 11 bytes.
    std::string Content;
    std::vector<std::string> Expected; // the list, in order
    std::vector<const char *> Keywords;
    std::vector<const char *> NotKeywords;
};

// Each row is checked twice after loading: the stored entries exactly and in order, then the
// tokenizer's answer for single words. The two can differ: "End " is stored with its blank, yet
// neither that entry nor the file makes "End" a keyword. In the row of only line breaks, every
// line is empty, and the duplicates collapse to one "" entry.
TEST(KeywordFile, ContentToList)
{
    // clang-format off: one row per case
    const TFileCase Cases[] = {
        {"case variants collapse to the first",
         "Weapon\r\nweapon\r\nWEAPON\r\n",
         {"Weapon"},
         {"weapon", "WEAPON"},
         {"END", "Weapons"}},
        {"trailing blank never matches", "End \r\n", {"End "}, {}, {"End"}},
        {"trailing blank beside the plain word", "End \nEnd", {"End", "End "}, {"End", "END"}, {}},
        {"only line breaks", "\r\n\r\n\n\r", {""}, {}, {"a", "END"}},
        {"empty file", "", {}, {}, {"END", "OBJECT"}},
        {"NUL ends the content", std::string("Armor\0Body\n", 11), {"Armor"}, {"ARMOR"}, {"Body"}},
        {"LF CR is two breaks", "a\n\rb", {"", "a", "b"}, {"A", "b"}, {}},
        {"CR CR is two breaks", "a\r\rb", {"", "a", "b"}, {"a"}, {}},
        {"no break at the end", "Object", {"Object"}, {"OBJECT"}, {}},
        {"lines stay unchanged, symbols sort before digits",
         "\tTab\r\n_x1\r\n9Lives\r\nA-B\r\n",
         {"\tTab", "_x1", "9Lives", "A-B"},
         {"_X1"},
         {"Tab", "A"}},
        {"sorted under the keyword comparison",
         "upgrade\nEND\nObject\nzeta\nAlpha",
         {"Alpha", "END", "Object", "upgrade", "zeta"},
         {"alpha", "ZETA"},
         {}},
    };
    // clang-format on
    TTempDir Dir;
    for (const TFileCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string Path = (Dir / "Highlight.dat").string();
        WriteFileBytes(Path, Case.Content);
        TGeneralHighlighter H;
        // Puts the built-in keywords in the list first. Rows that name END or OBJECT as
        // non-keywords therefore also show that loading drops what was there before, even when the
        // file is empty.
        ApplyEditorWindowSettings(H);
        LoadKeywordList(H.GetKeyWords(), Path);
        EXPECT_EQ(Entries(H.GetKeyWords()), Case.Expected);
        for (const char *Key : Case.Keywords)
            EXPECT_TRUE(IsKeyToken(H, Key)) << Key;
        for (const char *Other : Case.NotKeywords)
            EXPECT_FALSE(IsKeyToken(H, Other)) << Other;
    }
}

TEST(KeywordFile, ByteOrderMarkStaysInTheFirstEntry)
{
    TTempDir Dir;
    // The literal is split because E is a hex digit: written in one piece, the escape \xBF would
    // run on into "End".
    WriteFileBytes(Dir / "k.dat", "\xEF\xBB\xBF"
                                  "End\r\nObject\r\n");
    TGeneralHighlighter H;
    LoadKeywordList(H.GetKeyWords(), (Dir / "k.dat").string());
    ASSERT_EQ(H.GetKeyWords().GetCount(), 2);
    EXPECT_GE(H.GetKeyWords().IndexOf("\xEF\xBB\xBF"
                                      "End"),
              0);
    EXPECT_FALSE(IsKeyToken(H, "End"));
    EXPECT_TRUE(IsKeyToken(H, "Object"));
}

TEST(KeywordFile, LineBreakConventionsGiveTheSameList)
{
    const std::vector<std::string> Lines = {"Object", "End", "", "  spaced", "weapon", "WEAPON", "Upgrade"};
    std::vector<std::vector<std::string>> Lists;
    TTempDir Dir;
    for (const char *Break : {"\r\n", "\n", "\r"})
    {
        std::string Content;
        for (const std::string &Line : Lines)
            Content += Line + Break;
        WriteFileBytes(Dir / "k.dat", Content);
        TStringList List;
        // This list belongs to no highlighter, so the test sets the comparison and the sorting
        // itself. Under this comparison "weapon" and "WEAPON" count as equal.
        List.SetCompare(CodePage::CompareText);
        List.SetSorted(true);
        LoadKeywordList(List, (Dir / "k.dat").string());
        Lists.push_back(Entries(List));
    }
    // Seven lines give six entries: "WEAPON" is dropped as a duplicate of "weapon", while the
    // empty line and the leading blanks of "  spaced" are kept.
    EXPECT_EQ(Lists[0].size(), 6u);
    EXPECT_EQ(Lists[0], Lists[1]);
    EXPECT_EQ(Lists[0], Lists[2]);
}

// A Unix-domain socket exists and is no folder, but open() refuses it (ENXIO) even for
// root: a keyword file that is there and cannot be opened.
std::filesystem::path MakeSocket(const std::filesystem::path &Path)
{
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::string Name = Path.string();
    // A name exactly as long as sun_path is refused as well, since a byte must remain for the
    // terminating zero.
    if (Socket < 0 || Name.size() >= sizeof(Address.sun_path))
        return {};
    // copy writes no terminator. The zero that ends the name comes from the value-initialised
    // Address.
    Name.copy(Address.sun_path, Name.size());
    // bind creates the entry in the file system, and closing the descriptor does not remove it.
    // The caller has to delete the path itself.
    const bool Bound = ::bind(Socket, reinterpret_cast<sockaddr *>(&Address), sizeof(Address)) == 0;
    ::close(Socket);
    return Bound ? Path : std::filesystem::path();
}

// One path goes through four states in turn: absent, a folder, a socket and a real file. Each is
// removed before the next takes its name. The same highlighter serves throughout, so the repeated
// comparison with BuiltIn shows that no failed attempt changed the list.
TEST(KeywordFile, LoadingBesideTheExecutable)
{
    TTempDir Dir;
    const std::string Path = (Dir / "Highlight.dat").string();
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    const std::vector<std::string> BuiltIn = {"END", "OBJECT", "UPGRADE"};

    EXPECT_FALSE(LoadKeywordFileIfPresent(H, Path)) << "no file";
    EXPECT_EQ(Entries(H.GetKeyWords()), BuiltIn);

    std::filesystem::create_directory(Path);
    EXPECT_FALSE(LoadKeywordFileIfPresent(H, Path)) << "a folder of that name does not count";
    EXPECT_EQ(Entries(H.GetKeyWords()), BuiltIn);
    std::filesystem::remove(Path);

    ASSERT_FALSE(MakeSocket(Path).empty());
    try
    {
        LoadKeywordFileIfPresent(H, Path);
        // FAIL returns from the test instead of throwing, so the handler below sees only what the
        // load itself throws.
        FAIL() << "a file that cannot be opened was read";
    }
    catch (const EFOpenError &Error)
    {
        EXPECT_EQ(Error.Message(), "Cannot open file " + Path);
    }
    EXPECT_EQ(Entries(H.GetKeyWords()), BuiltIn) << "cleared only after the file was opened";
    std::filesystem::remove(Path);

    TObject Listener;
    int Notifications = 0;
    // Hooked only now, after the settings and the failed attempts, so the count covers just the
    // successful load.
    H.HookAttrChangeEvent(&Listener, [&Notifications](TObject *) { ++Notifications; });
    WriteFileBytes(Path, "Weapon\r\n");
    EXPECT_TRUE(LoadKeywordFileIfPresent(H, Path));
    EXPECT_EQ(Entries(H.GetKeyWords()), std::vector<std::string>{"Weapon"}) << "the file replaces the built-ins";
    EXPECT_FALSE(IsKeyToken(H, "END"));
    EXPECT_EQ(Notifications, 0) << "loading the file sends no notification";
}

TEST(KeywordFile, PathBesideExecutable)
{
    // Only the folder has to exist. The test does not require a keyword file beside the test
    // executable.
    const std::filesystem::path Path = KeywordFileBesideExecutable();
    EXPECT_EQ(Path.filename(), "Highlight.dat");
    EXPECT_TRUE(Path.is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(Path.parent_path()));
}

// Records whether each Put happened inside an update bracket.
class TBracketCheckingList : public TStringList
{
  public:
    void Put(int Index, std::string_view Text) override
    {
        // Read before the inherited Put runs, so a write made while no update is open adds one.
        PutsOutsideBracket += UpdateCount() == 0 ? 1 : 0;
        TStringList::Put(Index, Text);
    }
    int PutsOutsideBracket = 0;
};

TEST(KeywordList, SetKeyWordsUpperCasesTheCallersListAndReplacesTheKeywords)
{
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    // This list is left unsorted, so it keeps the order of adding and both spellings of "abc". The
    // highlighter's own list sorts and drops duplicates, which turns these five entries into four.
    TBracketCheckingList Given;
    // The second entry is split after \xE9 because c is a hex digit and would otherwise be read as
    // part of the escape.
    for (const char *Entry : {"weapon",
                              "Obj\xE9"
                              "ct",
                              "abc", "ABC", "armor"})
        Given.Add(Entry);
    H.SetKeyWords(Given);
    EXPECT_EQ(Entries(Given), (std::vector<std::string>{"WEAPON",
                                                        "OBJ\xE9"
                                                        "CT",
                                                        "ABC", "ABC", "ARMOR"}))
        << "ASCII letters only are upper-cased, in place";
    EXPECT_EQ(Given.PutsOutsideBracket, 0);
    // A count of zero shows that every update opened on the caller's list was closed again.
    EXPECT_EQ(Given.UpdateCount(), 0);
    EXPECT_EQ(Entries(H.GetKeyWords()), (std::vector<std::string>{"ABC", "ARMOR",
                                                                  "OBJ\xE9"
                                                                  "CT",
                                                                  "WEAPON"}));
    EXPECT_TRUE(IsKeyToken(H, "Weapon"));
    EXPECT_FALSE(IsKeyToken(H, "END"));
}

TEST(KeywordList, BinarySearchAgreesWithLinearSearch)
{
    // The fixed seed gives the same words on every run, so a failure can be repeated.
    std::mt19937 Random(1234);
    // Few letters, each in both cases, make short random words collide often, including words that
    // differ only in case.
    const std::string Alphabet = "abcdefgABCDEFG_019";
    auto RandomWord = [&](std::size_t MaxLength) {
        std::string Word(1 + Random() % MaxLength, 'a');
        for (char &C : Word)
            C = Alphabet[Random() % Alphabet.size()];
        return Word;
    };
    TGeneralHighlighter H;
    std::vector<std::string> Added;
    for (int I = 0; I < 300; ++I)
    {
        Added.push_back(RandomWord(6));
        H.GetKeyWords().Add(Added.back());
    }
    // A very long entry beside words of one to six characters. The probes below repeat it in lower
    // case, which must match, and one character shorter, which must not.
    Added.push_back(std::string(300, 'Q'));
    H.GetKeyWords().Add(Added.back());
    const TStringList &List = H.GetKeyWords();
    for (int I = 1; I < List.GetCount(); ++I)
        ASSERT_LT(CodePage::CompareText(List.Get(I - 1), List.Get(I)), 0) << "sorted, no duplicates";

    // Starting from the added words guarantees hits, including spellings the list dropped as
    // duplicates. The random words supply misses as well.
    std::vector<std::string> Probes = Added;
    for (int I = 0; I < 3000; ++I)
        Probes.push_back(RandomWord(5));
    Probes.push_back(std::string(300, 'q'));
    Probes.push_back(std::string(299, 'q'));
    for (const std::string &Probe : Probes)
    {
        bool Linear = false;
        for (int I = 0; I < List.GetCount(); ++I)
            Linear = Linear || CodePage::CompareText(List.Get(I), Probe) == 0;
        ASSERT_EQ(H.IsKeyword(Probe), Linear) << Probe;
    }
}

// Every way of changing the list through its reference is seen by the next keyword test.
TEST(KeywordList, ChangesThroughTheListTakeEffectAtOnce)
{
    TGeneralHighlighter H;
    TStringList &List = H.GetKeyWords();
    EXPECT_FALSE(H.IsKeyword("abc"));
    List.Add("ABC");
    EXPECT_TRUE(H.IsKeyword("abc"));
    List.Put(0, "mabc"); // another first letter
    EXPECT_TRUE(H.IsKeyword("Mabc"));
    EXPECT_FALSE(H.IsKeyword("abc"));
    // The new entry begins with the removed "abc", so this also checks that a mere prefix of an
    // entry is no match.
    List.Put(0, "abcd");
    EXPECT_FALSE(H.IsKeyword("abc"));
    EXPECT_FALSE(H.IsKeyword("mabc"));
    EXPECT_TRUE(H.IsKeyword("ABCD"));
    // Index 1 is where "zz" belongs after "abcd", so the list stays in order for the search.
    List.Insert(1, "zz");
    EXPECT_TRUE(H.IsKeyword("ZZ"));
    List.Delete(0);
    EXPECT_FALSE(H.IsKeyword("abcd"));
    List.Add(std::string(400, 'k'));
    EXPECT_TRUE(H.IsKeyword(std::string(400, 'K')));
    EXPECT_FALSE(H.IsKeyword(std::string(401, 'K')));
    List.Clear();
    EXPECT_FALSE(H.IsKeyword("zz"));
    EXPECT_FALSE(H.IsKeyword(std::string(400, 'K')));
}

TEST(KeywordList, IsKeywordAllocatesNothingForOrdinaryIdentifiers)
{
    TGeneralHighlighter H;
    ApplyEditorWindowSettings(H);
    // Exactly the limit, the longest key this test expects to be looked up without an allocation.
    const std::string Long(TGeneralHighlighter::MaxStackKeyLength, 'x');
    const std::string Words[] = {"End", "Object", "Upgrade_AmericaTOWMissile", "AmericaTankCrusader", Long};
    const std::string Line = "  DisplayName = OBJECT:Crusader ; End of it";
    // Taken after all the strings above are built, so their own allocations stay out of the
    // difference.
    const long Before = AllocationCount.load();
    int Found = 0;
    for (const std::string &Word : Words)
        Found += H.IsKeyword(Word) ? 1 : 0;
    // The tokenizer's own keyword test on a whole line allocates nothing either.
    H.SetLine(Line, 0);
    H.NextToEol();
    EXPECT_EQ(AllocationCount.load() - Before, 0);
    // "End" and "Object" match. The other three are longer identifiers, so the zero above covers
    // both hits and misses.
    EXPECT_EQ(Found, 2);
}

} // namespace
