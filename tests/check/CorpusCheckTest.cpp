// The shipped block table against the game's own files and a large mod: no errors on
// either tree, and one damage at a chosen place gives its first error in the damaged
// block or at its opening line.

#include "CheckTestSupport.h"
#include "IniFileList.h"
#include "TLineList.h"
#include "TTreeChecker.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string_view>

namespace
{

using CheckTest::CheckText;
using CheckTest::ShippedTable;

// Blanks, "Object", blanks, then a name: no '=', no comment.
bool IsObjectNameLine(std::string_view Line)
{
    const auto Blank = [](char Byte) { return Byte == ' ' || Byte == '\t'; };
    std::size_t Pos = 0;
    while (Pos < Line.size() && Blank(Line[Pos]))
        ++Pos;
    if (Line.substr(Pos, 6) != "Object")
        return false;
    Pos += 6;
    const std::size_t NameStart = Pos;
    while (Pos < Line.size() && Blank(Line[Pos]))
        ++Pos;
    return Pos > NameStart && Pos < Line.size() && Line[Pos] != '=' && Line[Pos] != ';';
}

TEST(CorpusCheck, EachTreeChecksWithoutErrors)
{
    TESVOR_REQUIRE_CORPUS();
    for (const char *Tree : {"zerohour", "rotr"})
    {
        std::vector<TIniFile> Files = CollectIniFiles({(TestSupport::CorpusDir() / Tree).string()});
        ASSERT_FALSE(Files.empty()) << Tree;
        // Default/ButtonSets.ini is a file the game never reads, and ButtonSet no block of the game.
        const auto ButtonSets = std::find_if(Files.begin(), Files.end(), [](const TIniFile &File) {
            return std::string_view(File.Path).ends_with("/Default/ButtonSets.ini");
        });
        ASSERT_NE(ButtonSets, Files.end()) << Tree;
        const TTreeChecker Checker(ShippedTable());
        EXPECT_EQ(Checker.Run({*ButtonSets}).Files[0].Errors.at(0).Text, "'ButtonSet' is not a block keyword");
        Files.erase(ButtonSets);
        const TTreeReport Report = Checker.Run(Files);
        std::string Errors;
        for (std::size_t File = 0; File < Report.Files.size(); ++File)
            for (const TCheckMessage &Message : Report.Files[File].Errors)
                if (Errors.size() < 2000)
                    Errors += Report.Files[File].Path + ":" + std::to_string(Message.Line) + ": " + Message.Text + "\n";
        EXPECT_EQ(Report.ErrorCount(), 0) << Tree << "\n" << Errors;

        // The check really walked the blocks: every "Object NAME" line at the start of a
        // line is an Object definition, and nothing else is.
        int Lines = 0;
        int Definitions = 0;
        const int Object = ShippedTable().Find("Object");
        for (std::size_t File = 0; File < Files.size(); ++File)
        {
            TLineList Text;
            Text.LoadFromFile(Files[File].Path);
            for (int Index = 0; Index < Text.GetCount(); ++Index)
                Lines += IsObjectNameLine(Text.Get(Index)) ? 1 : 0;
            for (const TDefinition &Definition : Report.Files[File].Definitions)
                Definitions += Definition.Type == Object ? 1 : 0;
        }
        EXPECT_GT(Lines, 1000) << Tree;
        EXPECT_EQ(Definitions, Lines) << Tree;
    }
}

enum class TDamage
{
    dmDeleteEnd,
    dmDeleteNestedEnd,
    dmAddEnd,
    dmMisspell,
    dmDeleteNestedOpening,
    dmCut
};

struct TInjection
{
    const char *File; // below the corpus folder
    const char *Definition;
    TDamage Damage;
};

std::string FirstWord(std::string_view Line)
{
    std::size_t Start = 0;
    while (Start < Line.size() && static_cast<unsigned char>(Line[Start]) <= 32)
        ++Start;
    std::size_t End = Start;
    while (End < Line.size() && static_cast<unsigned char>(Line[End]) > 32 && Line[End] != '=' && Line[End] != ';')
        ++End;
    return std::string(Line.substr(Start, End - Start));
}

bool IsEndLine(std::string_view Line)
{
    std::string Word = FirstWord(Line);
    for (char &Byte : Word)
        Byte = static_cast<char>(std::tolower(static_cast<unsigned char>(Byte)));
    return Word == "end";
}

struct TDamageResult
{
    std::vector<std::string> Lines; // the damaged file
    int Low;                        // the first error must lie in Low..High (1-based)
    int High;
    std::string Mentions; // and its message must contain this
};

// Applies one damage to the block opened at line Open (1-based) whose End is at line
// EndLine, and says where the first error must be. Next is the line of the next
// definition, 0 when there is none.
TDamageResult Damage(std::vector<std::string> Lines, int Open, int EndLine, int Next, TDamage Kind)
{
    const auto Index = [](int Line) { return static_cast<std::size_t>(Line - 1); };
    const int Mid = (Open + EndLine) / 2;
    const int Blocks = ShippedTable().Find(FirstWord(Lines[Index(Open)]));
    int Nested = 0; // the first line of the block that opens a nested block
    for (int Line = Open + 1; Line < EndLine && Nested == 0; ++Line)
        if (ShippedTable().Opens(Blocks, ShippedTable().Find(FirstWord(Lines[Index(Line)]))))
            Nested = Line;
    // Without its End the block runs on to the next top-level keyword (one line up after
    // the deletion), which reports it; at the end of the file it is reported where it opens.
    const int NextAfterDeletion = Next == 0 ? Open : Next - 1;
    switch (Kind)
    {
    case TDamage::dmDeleteEnd:
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(Index(EndLine)));
        return {Lines, Open, NextAfterDeletion, ""};
    case TDamage::dmDeleteNestedEnd: {
        EXPECT_GT(Nested, 0) << "no nested block at line " << Open;
        int NestedEnd = Nested + 1;
        while (!IsEndLine(Lines[Index(NestedEnd)]))
            ++NestedEnd;
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(Index(NestedEnd)));
        return {Lines, Open, NextAfterDeletion, ""};
    }
    case TDamage::dmAddEnd:
        Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(Index(Mid)), "End");
        return {Lines, Open, EndLine + 1, ""};
    case TDamage::dmMisspell: {
        std::string &Line = Lines[Index(Open)];
        const std::size_t At = Line.find_first_not_of(" \t");
        std::swap(Line[At + 1], Line[At + 2]);
        return {Lines, Open, Open, "is not a block keyword"};
    }
    case TDamage::dmDeleteNestedOpening:
        EXPECT_GT(Nested, 0) << "no nested block at line " << Open;
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(Index(Nested)));
        return {Lines, Open, EndLine - 1, ""};
    case TDamage::dmCut:
        Lines.resize(Index(Mid));
        return {Lines, Open, Open, "is not closed by End before the end of the file"};
    }
    return {Lines, 0, 0, ""};
}

TEST(CorpusCheck, OneDamageGivesItsFirstErrorInTheDamagedBlock)
{
    TESVOR_REQUIRE_CORPUS();
    const TInjection Injections[] = {
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmDeleteEnd},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmDeleteNestedEnd},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmAddEnd},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmMisspell},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmDeleteNestedOpening},
        {"zerohour/Data/INI/Object/AmericaVehicle.ini", "AmericaTankCrusader", TDamage::dmCut},
        {"zerohour/Data/INI/FXList.ini", "FX_GattlingExplosionOneFinal", TDamage::dmDeleteEnd},
        {"zerohour/Data/INI/FXList.ini", "FX_GattlingExplosionOneFinal", TDamage::dmDeleteNestedOpening},
        {"zerohour/Data/INI/ObjectCreationList.ini", "SUPERWEAPON_ScudStorm", TDamage::dmDeleteNestedEnd},
        {"zerohour/Data/INI/ObjectCreationList.ini", "SUPERWEAPON_ScudStorm", TDamage::dmAddEnd},
        {"zerohour/Data/INI/Weapon.ini", "CrusaderTankGun", TDamage::dmDeleteEnd},
        {"zerohour/Data/INI/Weapon.ini", "CrusaderTankGun", TDamage::dmMisspell},
        {"zerohour/Data/INI/Weapon.ini", "CrusaderTankGun", TDamage::dmCut},
        {"zerohour/Data/INI/InGameUI.ini", "", TDamage::dmDeleteNestedOpening},
        {"rotr/Data/INI/Object/China/Vehicles/BattleMaster.ini", "ChinaTankBattleMaster", TDamage::dmDeleteEnd},
        {"rotr/Data/INI/Object/China/Vehicles/BattleMaster.ini", "ChinaTankBattleMaster", TDamage::dmAddEnd},
        {"rotr/Data/INI/Object/China/Vehicles/BattleMaster.ini", "ChinaTankBattleMaster",
         TDamage::dmDeleteNestedOpening},
        {"rotr/Data/INI/Object/China/Vehicles/BattleMaster.ini", "ChinaTankBattleMaster", TDamage::dmCut},
        {"rotr/Data/INI/ObjectCreationList.ini", "SUPERWEAPON_TremorCannonBarrage", TDamage::dmDeleteNestedEnd},
        {"rotr/Data/INI/ParticleSystem.ini", "", TDamage::dmMisspell},
        {"rotr/Data/INI/ParticleSystem.ini", "", TDamage::dmAddEnd},
    };
    for (const TInjection &Injection : Injections)
    {
        const std::string Path = (TestSupport::CorpusDir() / Injection.File).string();
        SCOPED_TRACE(std::string(Injection.File) + " " + Injection.Definition + " damage " +
                     std::to_string(static_cast<int>(Injection.Damage)));
        TLineList Text;
        Text.LoadFromFile(Path);
        std::vector<std::string> Lines;
        std::string Joined;
        for (int Index = 0; Index < Text.GetCount(); ++Index)
        {
            Lines.emplace_back(Text.Get(Index));
            Joined.append(Text.Get(Index)).append("\n");
        }
        // Locate the block in the intact file: its opening line, and its End as the last
        // End before the next definition.
        const TFileReport Intact = CheckText(ShippedTable(), Joined);
        ASSERT_TRUE(Intact.Errors.empty());
        std::size_t Found = Intact.Definitions.size();
        for (std::size_t Index = 0; Index < Intact.Definitions.size() && Found == Intact.Definitions.size(); ++Index)
            if (*Injection.Definition == '\0' ? Index == Intact.Definitions.size() / 2
                                              : Intact.Name(Intact.Definitions[Index]) == Injection.Definition)
                Found = Index;
        ASSERT_LT(Found, Intact.Definitions.size()) << "definition not found";
        const int Open = Intact.Definitions[Found].Line;
        const int Next = Found + 1 < Intact.Definitions.size() ? Intact.Definitions[Found + 1].Line : 0;
        int EndLine = Next != 0 ? Next - 1 : static_cast<int>(Lines.size());
        while (!IsEndLine(Lines[static_cast<std::size_t>(EndLine - 1)]))
            --EndLine;
        ASSERT_GT(EndLine, Open);

        const TDamageResult Damaged = Damage(Lines, Open, EndLine, Next, Injection.Damage);
        std::string DamagedText;
        for (const std::string &Line : Damaged.Lines)
            DamagedText.append(Line).append("\n");
        const TFileReport Report = CheckText(ShippedTable(), DamagedText);
        ASSERT_FALSE(Report.Errors.empty()) << "the damage went unnoticed";
        const TCheckMessage &First = Report.Errors.front();
        EXPECT_GE(First.Line, Damaged.Low) << First.Text;
        EXPECT_LE(First.Line, Damaged.High) << First.Text;
        EXPECT_NE(First.Text.find(Damaged.Mentions), std::string::npos) << First.Text;
        if (Injection.Damage == TDamage::dmDeleteEnd && First.Line != Open)
        {
            EXPECT_NE(First.Text.find("opened at line " + std::to_string(Open)), std::string::npos) << First.Text;
        }
    }
}

} // namespace
