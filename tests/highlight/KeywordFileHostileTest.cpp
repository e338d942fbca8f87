// The keyword file under hostile conditions: files that would block, and a million
// unsorted keywords.

#include "platform/CodePage.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "platform/Exceptions.h"
#include "highlight/KeywordFile.h"
#include "highlight/TGeneralHighlighter.h"
#include "highlight/TKeywordList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

std::vector<std::string> Entries(const TStrings &List)
{
    std::vector<std::string> Result;
    for (int I = 0; I < List.GetCount(); ++I)
        Result.emplace_back(List.Get(I));
    return Result;
}

// A keyword file that is a FIFO, or a device, beside the executable is unreadable, as
// a file others hold open is: "Cannot open file %s" at once, the built-ins stay.
TEST(KeywordFileHostile, SpecialFilesAreUnreadableAndNeverWaitedFor)
{
    TestSupport::TTempDir Dir;
    const std::string Fifo = (Dir / "Highlight.dat").string();
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    for (const std::string &Path : {Fifo, std::string("/dev/zero")})
    {
        SCOPED_TRACE(Path);
        TGeneralHighlighter H;
        ApplyEditorWindowSettings(H);
        ::alarm(20); // a read that waits ends the test run instead of hanging it
        try
        {
            LoadKeywordFileIfPresent(H, Path);
            ADD_FAILURE() << "read";
        }
        catch (const EFOpenError &Error)
        {
            EXPECT_EQ(Error.Message(), "Cannot open file " + Path);
        }
        ::alarm(0);
        EXPECT_EQ(Entries(H.GetKeyWords()), (std::vector<std::string>{"END", "OBJECT", "UPGRADE"}));
    }
}

// Many keywords in random order, with spellings that differ only in case: the list is
// the one adding them one by one gives (each first spelling, in sorted order). Loading
// sorts once; one by one moved the array's tail for every entry (100 000 keywords took
// 14 s, a million did not finish in 10 minutes). bench_hostile measures the time.
TEST(KeywordFileHostile, ManyUnsortedKeywordsLoadWithTheFirstSpellings)
{
    std::mt19937 Random(16);
    std::vector<std::string> Words;
    for (int I = 0; I < 200000; ++I)
    {
        std::string Word = "Kw" + std::to_string(Random() % 150000);
        for (char &C : Word)
            if (Random() % 3 == 0)
                C = static_cast<char>(CodePage::ToUpper(static_cast<unsigned char>(C)));
        Words.push_back(Word);
    }
    Words.push_back("");
    Words.push_back("with blank ");
    std::string Content;
    for (const std::string &Word : Words)
        Content += Word + "\r\n";
    TestSupport::TTempDir Dir;
    const std::string Path = (Dir / "Highlight.dat").string();
    TestSupport::WriteFileBytes(Path, Content);

    TKeywordList Expected;
    const std::size_t Reference = 20000; // one by one is quadratic: compare on a part
    for (std::size_t I = 0; I < Reference; ++I)
        Expected.Add(Words[I]);
    std::string PartContent;
    for (std::size_t I = 0; I < Reference; ++I)
        PartContent += Words[I] + "\n";
    TestSupport::WriteFileBytes(Dir / "part.dat", PartContent);
    TKeywordList Part;
    LoadKeywordList(Part, (Dir / "part.dat").string());
    EXPECT_EQ(Entries(Part), Entries(Expected));

    TKeywordList All;
    LoadKeywordList(All, Path);
    const std::vector<std::string> Loaded = Entries(All);
    EXPECT_TRUE(std::is_sorted(Loaded.begin(), Loaded.end(), [](const std::string &A, const std::string &B) {
        return CodePage::CompareText(A, B) < 0;
    }));
    EXPECT_TRUE(std::adjacent_find(Loaded.begin(), Loaded.end(), [](const std::string &A, const std::string &B) {
                    return CodePage::CompareText(A, B) == 0;
                }) == Loaded.end());
    // Every word is there, in its first spelling.
    std::unordered_map<std::string, std::string> FirstSpelling;
    for (const std::string &Word : Words)
        FirstSpelling.emplace(CodePage::UpperCase(Word), Word);
    ASSERT_EQ(Loaded.size(), FirstSpelling.size());
    for (const std::string &Entry : Loaded)
        EXPECT_EQ(FirstSpelling[CodePage::UpperCase(Entry)], Entry);
}

// The flat table of sort keys behind the keyword test, grown one key at a time and
// reserved at once by loading: every entry is found in any case, and a word one byte
// longer or shorter, or one that was never added, is not.
TEST(KeywordFileHostile, EveryKeyIsFoundAfterTheTableGrows)
{
    std::vector<std::string> Words;
    for (int I = 0; I < 120000; ++I)
        Words.push_back("Key" + std::to_string(I * 7));
    Words.push_back(std::string(300, 'w'));
    std::string Content;
    for (const std::string &Word : Words)
        Content += Word + "\n";
    TestSupport::TTempDir Dir;
    const std::string Path = (Dir / "Highlight.dat").string();
    TestSupport::WriteFileBytes(Path, Content);

    // In the list's order, so that each goes to the end and adding stays linear.
    std::vector<std::string> InOrder = Words;
    std::sort(InOrder.begin(), InOrder.end(),
              [](const std::string &A, const std::string &B) { return CodePage::CompareText(A, B) < 0; });
    TKeywordList Added;
    for (const std::string &Word : InOrder)
        Added.Add(Word);
    TKeywordList Loaded;
    LoadKeywordList(Loaded, Path);
    for (const TKeywordList *List : {&Added, &Loaded})
    {
        SCOPED_TRACE(List == &Added ? "added one by one" : "loaded");
        ASSERT_EQ(static_cast<std::size_t>(List->GetCount()), Words.size());
        for (std::size_t I = 0; I < Words.size(); ++I)
        {
            const std::string &Word = Words[I];
            ASSERT_TRUE(List->HasSortKey(CodePage::SortKey(CodePage::UpperCase(Word)))) << Word;
            ASSERT_TRUE(List->HasSortKey(CodePage::SortKey(CodePage::LowerCase(Word)))) << Word;
            ASSERT_FALSE(List->HasSortKey(CodePage::SortKey(Word + "_"))) << Word;
            ASSERT_FALSE(List->HasSortKey(CodePage::SortKey(Word.substr(1)))) << Word;
            const std::string Never = "Key" + std::to_string(I * 7 + 3);
            ASSERT_FALSE(List->HasSortKey(CodePage::SortKey(Never))) << Never;
        }
    }
}

} // namespace
