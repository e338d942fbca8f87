// Documents edited range by range (incremental sync) publish what a check of their
// whole text publishes: the server re-reads only the blocks an edit touches and moves
// the rest, and any slip there shows as a difference after some edit.

#include "LspTestClient.h"
#include "lsp/LspWireText.h"
#include "lsp/TLspTextDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using nlohmann::json;

namespace
{

json RangeOf(TLspPosition From, TLspPosition To)
{
    return {{"start", {{"line", From.Line}, {"character", From.Column}}},
            {"end", {{"line", To.Line}, {"character", To.Column}}}};
}

// Two servers on one workspace with the same documents open: Edited is told every change
// as a range, Whole the whole new text, which it checks from its first byte.
class TTwinServers
{
  public:
    explicit TTwinServers(const std::filesystem::path &Root)
    {
        Edited.Start(Root);
        Whole.Start(Root);
    }

    void Open(const std::filesystem::path &Path, const std::string &Bytes)
    {
        Texts[Path].Assign(Bytes);
        Edited.Open(Path, LspWireText::ToWire(Bytes));
        Whole.Open(Path, LspWireText::ToWire(Bytes));
    }

    struct TChange
    {
        TLspPosition From, To;
        std::string Bytes;
    };

    void Change(const std::filesystem::path &Path, const std::vector<TChange> &Changes)
    {
        ++Version;
        json Ranges = json::array();
        for (const TChange &Change : Changes)
        {
            Ranges.push_back({{"range", RangeOf(Change.From, Change.To)}, {"text", LspWireText::ToWire(Change.Bytes)}});
            Texts[Path].Replace(Change.From, Change.To, Change.Bytes);
        }
        Edited.Notify("textDocument/didChange", {{"textDocument", {{"uri", LspTest::Uri(Path)}, {"version", Version}}},
                                                 {"contentChanges", Ranges}});
        Whole.Notify("textDocument/didChange",
                     {{"textDocument", {{"uri", LspTest::Uri(Path)}, {"version", Version}}},
                      {"contentChanges", {{{"text", LspWireText::ToWire(Texts[Path].Bytes())}}}}});
    }

    // The newest diagnostics of every open document, from both servers.
    void Compare(const std::string &Step)
    {
        Newest(Edited, EditedSeen);
        Newest(Whole, WholeSeen);
        for (const auto &[Path, Text] : Texts)
        {
            const json &Got = EditedSeen[Path.string()];
            const json &Want = WholeSeen[Path.string()];
            ASSERT_FALSE(Want.is_null()) << Step;
            if (Got == Want)
                continue;
            std::size_t First = 0;
            while (First < Got.size() && First < Want.size() && Got[First] == Want[First])
                ++First;
            FAIL() << Step << ": " << Path.filename() << " differs at diagnostic " << First << " of " << Got.size()
                   << " / " << Want.size() << "\nedited: " << (First < Got.size() ? Got[First].dump() : "none")
                   << "\nwhole:  " << (First < Want.size() ? Want[First].dump() : "none");
        }
    }

    LspTest::TClient Edited, Whole;
    std::map<std::filesystem::path, TLspTextDocument> Texts;

  private:
    static void Newest(LspTest::TClient &Client, std::map<std::string, json> &Seen)
    {
        Client.Server().FlushDiagnostics();
        for (const json &Message : Client.Sent())
            if (Message.value("method", "") == "textDocument/publishDiagnostics")
            {
                std::string Path;
                LspWireText::UriToPath(Message["params"]["uri"].get<std::string>(), Path);
                Seen[std::filesystem::path(Path).string()] = Message["params"]["diagnostics"];
            }
        Client.Sent().clear();
    }

    long long Version = 1;
    std::map<std::string, json> EditedSeen, WholeSeen;
};

// Pieces of text that make and unmake blocks, break lines in every way the editor and
// the protocol know, and bring findings whose messages name lines.
std::vector<std::string> Snippets(const std::string &FirstLine)
{
    return {"\n",
            "\r\n",
            "\r",
            std::string(1, '\0'),
            " ",
            "End\n",
            "End",
            "\nEnd\n",
            ";",
            "=",
            "Object Inserted\n",
            "ParticleSystem Inserted\n  Priority = WEAPON_EXPLOSION\nEnd\n",
            "Object Dup\n  Behavior = AutoHealBehavior ModuleTag_1\n  End\n  Behavior = AutoHealBehavior "
            "ModuleTag_1\n  End\nEnd\n",
            "; tesvor-check: disable unknown-field\n",
            "Ojbect Typo\nEnd\n",
            "  NoSuchField = 1\n",
            "  Weapon = PRIMARY NoSuchWeapon\n",
            "Weapon ",
            FirstLine + "\nEnd\n"};
}

TEST(LspIncremental, EditedDocumentsPublishWhatACheckOfTheirWholeTextPublishes)
{
    TESVOR_REQUIRE_CORPUS();
    const std::filesystem::path Root = TestSupport::CorpusDir() / "rotr";
    const std::vector<std::filesystem::path> Files = {
        Root / "Data/INI/ParticleSystem.ini",
        Root / "Data/INI/Object/America/AmericaWeaponObjects.ini",
        Root / "Data/INI/Weapon.ini",
    };
    TTwinServers Twins(Root);
    for (const std::filesystem::path &File : Files)
        Twins.Open(File, TestSupport::ReadFileBytes(File));
    Twins.Compare("opened");

    std::mt19937 Random(20261218);
    const auto Pick = [&](std::size_t Count) {
        return std::uniform_int_distribution<std::size_t>(0, Count - 1)(Random);
    };
    constexpr int Steps = 150;
    for (int Step = 0; Step < Steps && !::testing::Test::HasFailure(); ++Step)
    {
        const std::filesystem::path &File = Files[Pick(Files.size())];
        const TLspTextDocument &Text = Twins.Texts[File];
        const std::vector<std::string> Pieces = Snippets(std::string(Text.Line(0)));
        std::vector<TTwinServers::TChange> Changes;
        const std::size_t Count = 1 + Pick(3);
        for (std::size_t Change = 0; Change < Count; ++Change)
        {
            // Near the start of a line most of the time: where blocks begin and end.
            const int Line = static_cast<int>(Pick(static_cast<std::size_t>(Text.LineCount()) + 1));
            const int Column = Pick(3) == 0 ? static_cast<int>(Pick(40)) : 0;
            const TLspPosition From{Line, Column};
            TLspPosition To = From;
            switch (Pick(3))
            {
            case 0: // insert
                break;
            case 1: // remove a few bytes or a few lines
                To = Pick(2) == 0 ? TLspPosition{Line, Column + 1 + static_cast<int>(Pick(6))}
                                  : TLspPosition{Line + 1 + static_cast<int>(Pick(30)), static_cast<int>(Pick(4))};
                break;
            case 2: // replace a line's end and the next line's start
                To = TLspPosition{Line + 1, static_cast<int>(Pick(10))};
                break;
            }
            const std::string Bytes = To == From || Pick(2) == 0 ? Pieces[Pick(Pieces.size())] : std::string();
            Changes.push_back({From, To, Bytes});
        }
        Twins.Change(File, Changes);
        Twins.Compare("step " + std::to_string(Step) + " in " + File.filename().string());
    }
}

// Names typed over in place (as many definitions before and after): references to the
// old and the new name, and a name another file defines. The answer each time is that
// of a server started afresh on the same text.
TEST(LspIncremental, NamesEditedInPlaceResolveAsInAFreshServer)
{
    TestSupport::TTempDir Dir;
    std::filesystem::create_directories(Dir.Path() / "Data/INI");
    TestSupport::WriteFileBytes(Dir.Path() / "Data/INI/Weapon.ini", "Weapon TakenGun\nEnd\n");
    const std::filesystem::path File = Dir.Path() / "Data/INI/Twin.ini";
    TLspTextDocument Text("Weapon TwinGun\nEnd\nObject TwinUser\n  Behavior = FireWeaponWhenDeadBehavior M\n"
                          "    DeathWeapon = TwinGun\n  End\nEnd\n");
    LspTest::TClient Edited;
    Edited.Start(Dir.Path());
    Edited.Open(File, Text.Bytes());
    const struct
    {
        const char *Name;
        TLspPosition From, To;
        std::string Bytes;
    } Steps[] = {
        {"the definition renamed: its reference is undefined", {0, 13}, {0, 14}, "x"},
        {"renamed back", {0, 13}, {0, 14}, "n"},
        {"the reference renamed", {4, 24}, {4, 25}, "x"},
        {"the definition renamed to match it", {0, 13}, {0, 14}, "x"},
        {"the definition takes the other file's name", {0, 7}, {0, 14}, "TakenGun"},
        {"and gives it back", {0, 7}, {0, 15}, "TwinGun"},
    };
    int Version = 1;
    for (const auto &Step : Steps)
    {
        Text.Replace(Step.From, Step.To, Step.Bytes);
        Edited.Notify("textDocument/didChange",
                      {{"textDocument", {{"uri", LspTest::Uri(File)}, {"version", ++Version}}},
                       {"contentChanges", {{{"range", RangeOf(Step.From, Step.To)}, {"text", Step.Bytes}}}}});
        LspTest::TClient Fresh;
        Fresh.Start(Dir.Path());
        Fresh.Open(File, Text.Bytes());
        EXPECT_EQ(Edited.Diagnostics(File), Fresh.Diagnostics(File)) << Step.Name;
    }
}

// An edit reads its own blocks again, not the document.
TEST(LspIncremental, AnEditReadsOnlyTheBlocksItTouches)
{
    TESVOR_REQUIRE_CORPUS();
    const std::filesystem::path Root = TestSupport::CorpusDir() / "rotr";
    const std::filesystem::path File = Root / "Data/INI/ParticleSystem.ini";
    LspTest::TClient Client;
    Client.Start(Root);
    Client.Open(File, LspWireText::ToWire(TestSupport::ReadFileBytes(File)));
    Client.Diagnostics(File);
    TLspOpenDocument &Document = *Client.Server().Workspace().Document(LspTest::Uri(File));
    const std::size_t Size = Document.Text.Bytes().size();
    EXPECT_EQ(Document.Check.LastReadBytes(), Size);

    const struct
    {
        const char *Name;
        TLspPosition From, To;
        std::string Bytes;
    } Cases[] = {
        {"a blank in a block", {1000, 0}, {1000, 0}, " "},
        {"a line break in a block", {2000, 4}, {2000, 4}, "\n"},
        {"a block's End taken away", {5000, 0}, {5001, 0}, ""},
        {"a line of another block removed", {9000, 0}, {9001, 0}, ""},
    };
    int Version = 1;
    for (const auto &Case : Cases)
    {
        Client.Notify("textDocument/didChange",
                      {{"textDocument", {{"uri", LspTest::Uri(File)}, {"version", ++Version}}},
                       {"contentChanges", {{{"range", RangeOf(Case.From, Case.To)}, {"text", Case.Bytes}}}}});
        Client.Diagnostics(File);
        EXPECT_GT(Document.Check.LastReadBytes(), 0u) << Case.Name;
        EXPECT_LT(Document.Check.LastReadBytes(), 20'000u) << Case.Name;
    }
}

// Range edits within one pause: one publication, of the newest text, as its whole check.
TEST(LspIncremental, RangeEditsWithinThePausePublishOnceTheNewestText)
{
    TestSupport::TTempDir Dir;
    std::filesystem::create_directories(Dir.Path() / "Data/INI");
    const std::filesystem::path File = Dir.Path() / "Data/INI/Weapon.ini";
    const std::string Start = "Weapon A\n  PrimaryDamage = 10\nEnd\nWeapon B\nEnd\n";
    TestSupport::WriteFileBytes(File, Start);
    LspTest::TClient Slow(std::chrono::seconds(60));
    Slow.Start(Dir.Path());
    Slow.Open(File, Start);
    const TLspPosition Edits[][2] = {{{1, 18}, {1, 20}}, {{2, 0}, {3, 0}}, {{0, 7}, {0, 8}}};
    const char *Bytes[] = {"ten", "", "C"};
    for (int Edit = 0; Edit < 3; ++Edit)
    {
        const json Change = {{"range", RangeOf(Edits[Edit][0], Edits[Edit][1])}, {"text", Bytes[Edit]}};
        Slow.Notify("textDocument/didChange", {{"textDocument", {{"uri", LspTest::Uri(File)}, {"version", 2 + Edit}}},
                                               {"contentChanges", json::array({Change})}});
    }
    EXPECT_EQ(Slow.PublishedVersions(), std::vector<long long>{1});
    ASSERT_TRUE(Slow.Server().NextDue().has_value());
    Slow.Server().Tick(*Slow.Server().NextDue());
    EXPECT_EQ(Slow.PublishedVersions(), (std::vector<long long>{1, 4}));

    // "Weapon C / PrimaryDamage = ten / Weapon B / End": a bad value, and the weapon
    // lacks its End where the next begins.
    const std::string Final = "Weapon C\n  PrimaryDamage = ten\nWeapon B\nEnd\n";
    EXPECT_EQ(Slow.Server().Workspace().Document(LspTest::Uri(File))->Text.Bytes(), Final);
    LspTest::TClient Fresh;
    Fresh.Start(Dir.Path());
    Fresh.Open(File, Final);
    const json Want = Fresh.Diagnostics(File);
    EXPECT_EQ(Want.size(), 2u) << Want.dump();
    EXPECT_EQ(Slow.Diagnostics(File), Want);
}

} // namespace
