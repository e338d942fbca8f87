/*
 * Covers the string list's sorted order, duplicate handling, search and error texts, and the rule
 * by which an error report gets its closing full stop.
 */
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>

namespace
{

TEST(StringList, SortedIgnoringDuplicatesKeepsFirstSpelling)
{
    TStringList List;
    List.SetCompare(CodePage::CompareText);
    List.SetSorted(true);
    // "weapon" and "WEAPON" compare equal to the stored "Weapon" and are dropped without an error,
    // which leaves three entries.
    for (const char *Entry : {"Weapon", "armor", "weapon", "WEAPON", "Body"})
        List.Add(Entry);
    ASSERT_EQ(List.GetCount(), 3);
    EXPECT_EQ(List.Get(0), "armor");
    EXPECT_EQ(List.Get(1), "Body");
    EXPECT_EQ(List.Get(2), "Weapon");
    int Index = -1;
    EXPECT_TRUE(List.Find("BODY", Index));
    EXPECT_EQ(Index, 1);
    // A failed search still sets Index, to the place where the text would be inserted: "Cannon"
    // belongs between "Body" at 1 and "Weapon" at 2.
    EXPECT_FALSE(List.Find("Cannon", Index));
    EXPECT_EQ(Index, 2);
}

TEST(StringList, DuplicateErrorAndBadIndex)
{
    TStringList List;
    List.SetSorted(true);
    List.SetDuplicates(TDuplicates::dupError);
    List.Add("a");
    try
    {
        List.Add("a");
        FAIL() << "no exception";
    }
    catch (const EStringListError &Error)
    {
        EXPECT_STREQ(Error.what(), "String list does not allow duplicates");
    }
    try
    {
        (void)List.Get(5);
        FAIL() << "no exception";
    }
    catch (const EStringListError &Error)
    {
        EXPECT_STREQ(Error.what(), "Invalid stringlist index 5");
    }
}

TEST(StringList, ViewsAreNulTerminated)
{
    TStringList List;
    List.Add("abc");
    const std::string_view View = List.Get(0);
    // Reads one byte past the view on purpose: this guarantee lets data() be passed where a C
    // string is expected.
    EXPECT_EQ(View.data()[View.size()], '\0');
}

// A full stop is added only when the last byte is greater than the full stop itself, 0x2E. So '/'
// (0x2F) gets one, while '!' (0x21) and a blank (0x20) do not.
TEST(ErrorReport, FullStopRule)
{
    EXPECT_EQ(ErrorReportText("Cannot open file /x/y.ini"), "Cannot open file /x/y.ini.");
    EXPECT_EQ(ErrorReportText("Cannot open file /x/y."), "Cannot open file /x/y.");
    EXPECT_EQ(ErrorReportText("Stream write error"), "Stream write error.");
    EXPECT_EQ(ErrorReportText("Cannot create file "), "Cannot create file "); // blank is below "."
    EXPECT_EQ(ErrorReportText("size 3!"), "size 3!");                         // '!' is below "."
    EXPECT_EQ(ErrorReportText("dir/"), "dir/.");                              // '/' is above "."
}

} // namespace
