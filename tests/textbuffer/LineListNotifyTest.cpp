// What the line list tells the editor control, in which order and with which
// arguments.

#include "textbuffer/TLineList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

// Records every notification as text, e.g. "added 2 'x'".
void Listen(TLineList &List, Log &Events)
{
    // The handlers keep references to the list and the log, so both must live as long as the
    // handlers can be called. Comparing Sender with the list's address makes a wrong sender
    // visible in the log.
    List.OnChanging = [&Events, &List](TLineList *Sender) {
        Events.push_back(Sender == &List ? "changing" : "changing from a stranger");
    };
    List.OnChanged = [&Events, &List](TLineList *Sender) {
        Events.push_back(Sender == &List ? "changed" : "changed from a stranger");
    };
    List.OnCleared = [&Events, &List](TLineList *Sender) {
        Events.push_back(Sender == &List ? "cleared" : "cleared from a stranger");
    };
    // Builds a handler for a given word, since added, inserted and replaced take the same
    // arguments. The word is captured by value because the parameter is gone once IndexText
    // returns.
    auto IndexText = [&Events](const char *What) {
        return [&Events, What](int Index, std::string_view Text) {
            // The text arrives as a view, so it is copied into the log entry at once.
            Events.push_back(std::string(What) + " " + std::to_string(Index) + " '" + std::string(Text) + "'");
        };
    };
    List.OnAdded = IndexText("added");
    List.OnInserted = IndexText("inserted");
    List.OnPutted = IndexText("replaced");
    List.OnDeleted = [&Events](int Index) { Events.push_back("deleted " + std::to_string(Index)); };
}

// Each row makes one change and compares the whole log, so an extra, missing or misplaced event
// fails as surely as a wrong one.
TEST(LineListNotify, EachChangeIsBracketedAndReported)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TLineList &)> Change;
        Log Expected;
    };
    // The list holds "a", "b", "c".
    const std::vector<TCase> Cases = {
        {"Add", [](TLineList &L) { L.Add("d"); }, {"changing", "added 3 'd'", "changed"}},
        {"Insert", [](TLineList &L) { L.Insert(1, "x"); }, {"changing", "inserted 1 'x'", "changed"}},
        {"Put", [](TLineList &L) { L.Put(2, "z"); }, {"changing", "replaced 2 'z'", "changed"}},
        {"Put at the count adds", [](TLineList &L) { L.Put(3, "z"); }, {"changing", "added 3 'z'", "changed"}},
        {"Delete", [](TLineList &L) { L.Delete(0); }, {"changing", "deleted 0", "changed"}},
        {"Clear", [](TLineList &L) { L.Clear(); }, {"changing", "cleared", "changed"}},
        {"InsertLines: added once", [](TLineList &L) { L.InsertLines(1, 5); }, {"changing", "added 1 ''", "changed"}},
        {"AddStrings: added once",
         [](TLineList &L) {
             // A block is reported once, with the index where it starts and an empty text. Here
             // that is 3, the count before the call; a listener has to ask the list for the lines
             // themselves.
             L.AddStrings({"p", "q"});
         },
         {"changing", "added 3 ''", "changed"}},
        {"InsertStrings: added once",
         [](TLineList &L) {
             // Reported as "added" and not "inserted", although the block goes in front of
             // existing lines.
             L.InsertStrings(0, {"p", "q"});
         },
         {"changing", "added 0 ''", "changed"}},
        {"DeleteLines: deleted once", [](TLineList &L) { L.DeleteLines(1, 2); }, {"changing", "deleted 1", "changed"}},
        {"Exchange", [](TLineList &L) { L.Exchange(0, 2); }, {"changing", "changed"}},
        {"outer bracket encloses several changes",
         [](TLineList &L) {
             // The bracket lasts until the end of the lambda. The single changes inside it still
             // report themselves, but only the outermost bracket sends "changing" and "changed".
             TUpdateBracket Bracket(L);
             L.Add("d");
             L.Delete(0);
         },
         {"changing", "added 3 'd'", "deleted 0", "changed"}},
        {"range and object are not changes of lines",
         [](TLineList &L) {
             // A highlighter can store ranges without setting off change events.
             L.PutRange(0, 3);
             L.PutObject(1, nullptr);
         },
         {}},
        {"empty block operations change nothing",
         [](TLineList &L) {
             L.InsertLines(0, 0);
             L.DeleteLines(0, 0);
             L.AddStrings({});
         },
         {}},
        {"reading a file",
         [](TLineList &L) {
             // Loading is one bracketed change. The three old lines give a single "cleared", then
             // each line read is reported on its own.
             TMemoryStream Stream;
             Stream.WriteBuffer("x\r\ny\r\n", 6);
             L.LoadFromStream(Stream);
         },
         {"changing", "cleared", "added 0 'x'", "added 1 'y'", "changed"}},
    };
    for (const TCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TLineList List;
        List.AddStrings({"a", "b", "c"});
        Log Events;
        // Attached after the three lines are in, so the log starts empty for the change under
        // test.
        Listen(List, Events);
        Case.Change(List);
        EXPECT_EQ(Events, Case.Expected);
    }
}

TEST(LineListNotify, ClearingAnEmptyListSendsNoCleared)
{
    TLineList List;
    Log Events;
    Listen(List, Events);
    // The bracket is sent even though nothing is removed; only the "cleared" event depends on
    // there having been lines.
    List.Clear();
    EXPECT_EQ(Events, (Log{"changing", "changed"}));
}

TEST(LineListNotify, BracketClosesWhenAHandlerThrows)
{
    TLineList List;
    Log Events;
    Listen(List, Events);
    // Replaces the handler set by Listen, so the log holds no "added" entry.
    List.OnAdded = [](int, std::string_view) { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(List.Add("a"), std::runtime_error);
    // A count left above zero would make later changes look nested, and their "changing" and
    // "changed" would never be sent.
    EXPECT_EQ(List.UpdateCount(), 0);
    EXPECT_EQ(Events, (Log{"changing", "changed"}));
}

TEST(LineListNotify, FormatIsSetAfterTheBracketClosesAndNotOnFailure)
{
    TLineList List;
    // Starts as Mac, which is neither the value expected in the handler nor the final one, so a
    // handler that never ran is noticed.
    TTextFileFormat FormatSeenByChanged = TTextFileFormat::tffMac;
    List.OnChanged = [&](TLineList *Sender) { FormatSeenByChanged = Sender->GetFileFormat(); };
    TMemoryStream Unix;
    Unix.WriteBuffer("a\nb\n", 4);
    List.LoadFromStream(Unix);
    // A listener reacting to OnChanged still sees the old format, here the DOS of a new list. The
    // new one can be read only after LoadFromStream has returned.
    EXPECT_EQ(FormatSeenByChanged, TTextFileFormat::tffDos);
    EXPECT_EQ(List.GetFileFormat(), TTextFileFormat::tffUnix);

    // A failure while lines are added keeps those added so far and the old format.
    int Added = 0;
    // Throws on the second line, when "x" and "y" are already stored. That leaves a count of 2,
    // and "z" is never added.
    List.OnAdded = [&](int, std::string_view) {
        if (++Added == 2)
            throw EOutOfMemory();
    };
    TMemoryStream Mac;
    Mac.WriteBuffer("x\ry\rz\r", 6);
    EXPECT_THROW(List.LoadFromStream(Mac), EOutOfMemory);
    EXPECT_EQ(List.GetCount(), 2);
    EXPECT_EQ(List.Get(0), "x");
    // Still Unix from the first load: the Mac format of the broken load was not taken over,
    // although some of its lines were.
    EXPECT_EQ(List.GetFileFormat(), TTextFileFormat::tffUnix);
}

} // namespace
