// A file checked in pieces of whole top-level blocks finds what its check as a whole
// finds, and each piece read again alone from its start finds what it found in the
// file: what an editor's document relies on to re-read only the blocks an edit touches.

#include "check/TSchemaChecker.h"
#include "TestSupport.h"
#include "ShippedSchema.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace
{

// Every fact as a line of text, names spelt out, so that two sets compare whole.
std::vector<std::string> Lines(const TFileFacts &Facts)
{
    // The order of kinds is fixed, and within a kind the order of the facts is kept, so a
    // piecewise check that finds the same facts in another order also counts as a difference.
    std::vector<std::string> Out;
    for (const TDiagnostic &Each : Facts.Diagnostics)
    {
        std::ostringstream Line;
        Line << "diagnostic " << Each.Line << ":" << Each.Column << "-" << Each.EndColumn << " "
             << static_cast<int>(Each.Severity) << " " << Diagnostics::CodeName(Each.Code) << " " << Each.Message;
        Out.push_back(Line.str());
    }
    for (const TFactDefinition &Each : Facts.Definitions)
    {
        std::ostringstream Line;
        // The name is spelt out instead of its offset, because the offset depends on how many
        // names the same facts already hold and so differs between a piece and the whole file.
        Line << "definition " << Each.Block << "/" << Each.Type << " " << Each.Line << ":" << Each.Column << "-"
             << Each.EndColumn << " " << Facts.Name(Each);
        Out.push_back(Line.str());
    }
    for (const TFactReference &Each : Facts.References)
    {
        std::ostringstream Line;
        Line << "reference " << Each.Type << " " << Each.Line << ":" << Each.Column << "-" << Each.EndColumn << " "
             << Each.AtOnce << " " << Facts.Name(Each);
        Out.push_back(Line.str());
    }
    // Compared as well, so that a disable directive lost in a piece shows up even where it
    // silences nothing.
    Out.push_back("disabled " + std::to_string(Facts.Disabled));
    return Out;
}

// Puts the facts of the pieces together as one check of the whole text would have stored them.
// Lines and columns are copied unchanged, since a piece already counts them from the start of the
// file.
TFileFacts Joined(const std::vector<TFactPiece> &Pieces)
{
    TFileFacts All;
    for (const TFactPiece &Piece : Pieces)
    {
        const TFileFacts &Facts = Piece.Facts;
        // Must be taken before this piece's names are appended. With 5 bytes already in All.Names,
        // a name at offset 0 of this piece is found at offset 5 afterwards.
        const auto Base = static_cast<std::uint32_t>(All.Names.size());
        All.Names += Facts.Names;
        // The flags of the pieces are united, so a directive in a later block counts for the file
        // as it does in the whole check.
        All.Disabled |= Facts.Disabled;
        All.Diagnostics.insert(All.Diagnostics.end(), Facts.Diagnostics.begin(), Facts.Diagnostics.end());
        // A copy, so that shifting the offset leaves the piece intact; the caller compares it
        // again later.
        for (TFactDefinition Each : Facts.Definitions)
        {
            Each.NameOffset += Base;
            All.Definitions.push_back(Each);
        }
        for (TFactReference Each : Facts.References)
        {
            Each.NameOffset += Base;
            All.References.push_back(Each);
        }
    }
    return All;
}

// Checks Text whole and in pieces; re-reads every Stride-th piece alone.
void ExpectPiecesAgree(const std::string &Name, const std::string &Text, std::size_t Stride)
{
    const TSchemaChecker Checker(ShippedSchema());
    TFileFacts Whole;
    Checker.Check(Text, false, Whole);
    std::vector<TFactPiece> Pieces;
    Checker.CheckPieces(
        Text, 0, 1, false, std::numeric_limits<std::size_t>::max(), [](std::size_t, int) { return false; }, Pieces);
    // Even an empty text must give a piece; without one, front and back below would have nothing
    // to return.
    ASSERT_FALSE(Pieces.empty()) << Name;
    EXPECT_EQ(Pieces.front().Start, 0u) << Name;
    EXPECT_EQ(Pieces.back().End, Text.size()) << Name;
    // With the two checks above, this proves that the pieces cover the text without gap or
    // overlap.
    for (std::size_t Index = 1; Index < Pieces.size(); ++Index)
        ASSERT_EQ(Pieces[Index].Start, Pieces[Index - 1].End) << Name << " piece " << Index;
    EXPECT_EQ(Lines(Joined(Pieces)), Lines(Whole)) << Name;

    // A Stride of 1 re-reads all pieces; 7 takes pieces 0, 7, 14 and so on.
    for (std::size_t Index = 0; Index < Pieces.size(); Index += Stride)
    {
        const TFactPiece &Piece = Pieces[Index];
        std::vector<TFactPiece> Again;
        // FirstLine is handed over so that line numbers come out as in the file, also in messages
        // that name another line. The limit just past the start and the callback answering true
        // end the reading after one piece.
        Checker.CheckPieces(
            Text, Piece.Start, Piece.FirstLine, false, Piece.Start + 1, [](std::size_t, int) { return true; }, Again);
        ASSERT_EQ(Again.size(), 1u) << Name << " piece " << Index;
        EXPECT_EQ(Again[0].End, Piece.End) << Name << " piece " << Index;
        EXPECT_EQ(Lines(Again[0].Facts), Lines(Piece.Facts)) << Name << " piece " << Index;
    }
}

TEST(SchemaPieces, CraftedTextsAgreeWholeAndInPieces)
{
    const struct
    {
        const char *Name;
        // A std::string because one text holds NUL bytes. That case passes its length, 85; built
        // from the bare literal, it would end at the first NUL, after 36 bytes.
        std::string Text;
    } Cases[] = {
        {"empty", ""},
        {"blank lines and comments only", "\n; a note\n\n"},
        {"two blocks", "Weapon A\n  PrimaryDamage = 10\nEnd\nWeapon B\nEnd\n"},
        {"no break at the end", "Weapon A\nEnd\nWeapon B\nEnd"},
        {"a block lacks its End before the next", "Weapon A\n  PrimaryDamage = 10\nWeapon B\nEnd\nWeapon C\nEnd\n"},
        {"the last block lacks its End",
         "Weapon A\nEnd\nObject B\n  Draw = W3DModelDraw M\n    OkToChangeModelColor = Yes\n"},
        {"stray End and unknown keyword", "End\nOjbect X\n  Foo = 1\nEnd\nWeapon A\nEnd\n"},
        {"duplicate module tags name lines",
         "Object A\n  Behavior = AutoHealBehavior T\n  End\n  Behavior = AutoHealBehavior T\n  End\nEnd\n"
         "Object B\n  Behavior = AutoHealBehavior T\n  End\nEnd\n"},
        {"a directive in a later block",
         "Weapon A\n  Nonsense = 1\nEnd\n; tesvor-check: disable unknown-field\nWeapon B\n  Other = 2\nEnd\n"},
        {"CR LF, lone CR and NUL breaks",
         std::string(
             "Weapon A\r\n  PrimaryDamage = x\r\nEnd\r\n\0Weapon B\r  PrimaryDamage = y\nEnd\n\0\0Weapon C\nEnd\n",
             85)},
        {"a game line over editor lines", "Weapon A ; x\ry\n  PrimaryDamage = \r 5\nEnd\nWeapon B\nEnd\n"},
        {"blocks on one line with End after", "Weapon A End\nWeapon B\nEnd\n"},
        {"reskin refers at once", "ObjectReskin A B\nEnd\nObject B\nEnd\nObjectReskin C B\nEnd\n"},
    };
    for (const auto &Case : Cases)
        ExpectPiecesAgree(Case.Name, Case.Text, 1);
}

TEST(SchemaPieces, CorpusFilesAgreeWholeAndInPieces)
{
    TESVOR_REQUIRE_CORPUS();
    std::size_t Files = 0;
    for (const std::filesystem::path &File : TestSupport::CorpusFiles())
    {
        std::string Extension = File.extension().string();
        // Extensions come in either case. The cast to unsigned char is needed because std::tolower
        // is undefined for negative values.
        for (char &Byte : Extension)
            Byte = static_cast<char>(std::tolower(static_cast<unsigned char>(Byte)));
        if (Extension != ".ini")
            continue;
        ExpectPiecesAgree(File.string(), TestSupport::ReadFileBytes(File), 7);
        ++Files;
        // A failed ASSERT in ExpectPiecesAgree leaves just that function, so the loop has to look
        // for the failure itself; otherwise one fault could be repeated for file after file.
        if (::testing::Test::HasFailure())
            break;
    }
    // Keeps the test from passing when the corpus yields few or no INI files and hardly anything
    // was compared.
    EXPECT_GT(Files, 100u);
}

} // namespace
