// The line list's compact records: lines read from a file on either side of the
// length a record holds in place, and a long run of random changes checked against a
// plain vector of strings (texts kept apart in the wide table and reused entries, the
// tab-expanded lengths moving with their lines).

#include "LineListTestSupport.h"
#include "textbuffer/TLineList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

using LineListTest::LinesOf;
using LineListTest::Load;

int ExpandedLength(const std::string &Text, int TabWidth)
{
    long long Column = 0;
    for (const char Byte : Text)
        Column = Byte == '\t' ? (Column / TabWidth + 1) * TabWidth : Column + 1;
    return static_cast<int>(std::min<long long>(Column, INT_MAX));
}

std::string Pattern(std::size_t Length, char Seed)
{
    std::string Text(Length, ' ');
    for (std::size_t I = 0; I < Length; ++I)
        Text[I] = static_cast<char>('a' + (Seed + I * 7) % 26);
    return Text;
}

TEST(LineRecords, LinesAroundTheLengthARecordHoldsKeepEveryByte)
{
    constexpr std::size_t Limit = (std::size_t{1} << 23) - 1; // the longest line kept in place
    const Lines Expected = {"first", Pattern(Limit, 1), Pattern(Limit + 1, 2), "", Pattern(Limit + 9, 3), "last"};
    std::string File;
    for (const std::string &Line : Expected)
        File += Line + "\r\n";
    TLineList List;
    Load(List, File);
    ASSERT_EQ(LinesOf(List), Expected);
    for (int I = 0; I < List.GetCount(); ++I)
    {
        EXPECT_EQ(List.Get(I).data()[List.Get(I).size()], '\0') << I;
        EXPECT_EQ(List.GetExpandedLength(I), static_cast<int>(Expected[static_cast<std::size_t>(I)].size())) << I;
    }

    // Taken out and put back, the lines are the same storage, whatever their length.
    std::vector<const char *> Storage;
    for (int I = 0; I < List.GetCount(); ++I)
        Storage.push_back(List.Get(I).data());
    TDetachedLines Detached;
    List.DetachLines(1, 4, Detached);
    EXPECT_EQ(LinesOf(List), (Lines{"first", "last"}));
    List.InsertDetached(1, Detached);
    ASSERT_EQ(LinesOf(List), Expected);
    for (int I = 1; I < 5; ++I)
    {
        if (!Expected[static_cast<std::size_t>(I)].empty())
        {
            EXPECT_EQ(List.Get(I).data(), Storage[static_cast<std::size_t>(I)]) << I;
        }
    }

    TMemoryStream Saved;
    List.SaveToStream(Saved);
    EXPECT_EQ(std::string(static_cast<const char *>(Saved.Memory()), Saved.GetSize()), File);

    // Changing a long line gives it text of its own and leaves the others in place.
    List.Put(2, Expected[1]);
    List.Exchange(1, 4);
    const Lines Changed = {"first", Expected[4], Expected[1], "", Expected[1], "last"};
    EXPECT_EQ(LinesOf(List), Changed);
}

// A random walk of every change the list offers, over a few dozen lines that are read
// from a file, changed, emptied and moved; every line's text, its NUL and its expanded
// length are checked against the model after each step (so every line's length is
// cached, and must move with its line).
TEST(LineRecords, RandomChangesAgreeWithAPlainVectorOfStrings)
{
    std::mt19937 Random(20261216);
    const auto Below = [&Random](std::size_t Bound) { return static_cast<std::size_t>(Random() % Bound); };
    const auto RandomLine = [&]() -> std::string {
        switch (Below(4))
        {
        case 0:
            return "";
        case 1:
            return std::string(Below(3), '\t') + "Tab = " + std::to_string(Below(1000));
        default:
            return Pattern(1 + Below(40), static_cast<char>(Below(26)));
        }
    };
    TLineList List;
    Lines Model;
    std::string File;
    for (int I = 0; I < 40; ++I)
    {
        Model.push_back(RandomLine());
        File += Model.back() + "\n";
    }
    Load(List, File);
    int TabWidth = 8;
    TDetachedLines Kept;
    Lines KeptModel;
    std::size_t KeptAt = 0;
    for (int Step = 0; Step < 6000; ++Step)
    {
        const std::size_t Count = Model.size();
        const int Operation = static_cast<int>(Below(11));
        switch (Operation)
        {
        case 0:
            if (Count > 0)
            {
                const std::size_t Index = Below(Count);
                Model[Index] = RandomLine();
                List.Put(static_cast<int>(Index), Model[Index]);
            }
            break;
        case 1: {
            const std::size_t Index = Below(Count + 1);
            Model.insert(Model.begin() + static_cast<long>(Index), RandomLine());
            List.Insert(static_cast<int>(Index), Model[Index]);
            break;
        }
        case 2:
            if (Count > 0)
            {
                const std::size_t Index = Below(Count);
                Model.erase(Model.begin() + static_cast<long>(Index));
                List.Delete(static_cast<int>(Index));
            }
            break;
        case 3:
            if (Count > 0)
            {
                const std::size_t Index = Below(Count), Many = 1 + Below(std::min<std::size_t>(Count - Index, 5));
                Model.erase(Model.begin() + static_cast<long>(Index), Model.begin() + static_cast<long>(Index + Many));
                List.DeleteLines(static_cast<int>(Index), static_cast<int>(Many));
            }
            break;
        case 4: {
            const std::size_t Index = Below(Count + 1), Many = 1 + Below(4);
            Model.insert(Model.begin() + static_cast<long>(Index), Many, std::string());
            List.InsertLines(static_cast<int>(Index), static_cast<int>(Many));
            break;
        }
        case 5:
            if (Count > 1)
            {
                const std::size_t A = Below(Count), B = Below(Count);
                std::swap(Model[A], Model[B]);
                List.Exchange(static_cast<int>(A), static_cast<int>(B));
            }
            break;
        case 6: // take lines out, to be put back later (a kept block is dropped)
            if (Count > 0)
            {
                const std::size_t Index = Below(Count), Many = 1 + Below(std::min<std::size_t>(Count - Index, 6));
                KeptModel.assign(Model.begin() + static_cast<long>(Index),
                                 Model.begin() + static_cast<long>(Index + Many));
                Model.erase(Model.begin() + static_cast<long>(Index), Model.begin() + static_cast<long>(Index + Many));
                List.DetachLines(static_cast<int>(Index), static_cast<int>(Many), Kept);
                KeptAt = Index;
            }
            break;
        case 7:
            if (!Kept.Empty() && KeptAt <= Count)
            {
                Model.insert(Model.begin() + static_cast<long>(KeptAt), KeptModel.begin(), KeptModel.end());
                List.InsertDetached(static_cast<int>(KeptAt), Kept);
                KeptModel.clear();
            }
            break;
        case 8:
            TabWidth = 1 + static_cast<int>(Below(9));
            List.SetTabWidth(TabWidth);
            break;
        case 9:
            Model.push_back(RandomLine());
            List.Add(Model.back());
            break;
        default: // the longest line, from the lengths cached at the last step's check
        {
            int Longest = 0;
            for (const std::string &Line : Model)
                Longest = std::max(Longest, ExpandedLength(Line, TabWidth));
            EXPECT_EQ(List.GetLengthOfLongestLine(), Longest) << "step " << Step;
            break;
        }
        }
        if (Kept.Empty())
            KeptModel.clear();
        ASSERT_EQ(LinesOf(List), Model) << "step " << Step << ", operation " << Operation;
        for (int I = 0; I < List.GetCount(); ++I)
        {
            const std::string_view Text = List.Get(I);
            ASSERT_EQ(Text.data()[Text.size()], '\0') << "step " << Step << ", line " << I;
            ASSERT_EQ(List.GetExpandedLength(I), ExpandedLength(Model[static_cast<std::size_t>(I)], TabWidth))
                << "step " << Step << ", line " << I;
        }
    }
}

} // namespace
