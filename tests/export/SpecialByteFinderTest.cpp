// The vector search for bytes that need replacing against a plain scan, at every start
// and end of random text, for the HTML writer's set and for sets the vector path
// cannot take.

#include "export/TSpecialByteFinder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

TEST(SpecialByteFinderTest, AgreesWithAPlainScan)
{
    std::array<bool, 256> Html{};
    for (int Byte : {34, 38, 60, 62})
        Html[static_cast<std::size_t>(Byte)] = true;
    for (int Byte = 0xA1; Byte <= 0xFF; ++Byte)
        Html[static_cast<std::size_t>(Byte)] = Byte != 0xAC && Byte != 0xB6;
    Html[0x80] = Html[0x99] = true;
    std::array<bool, 256> ManyLow{}; // more low bytes than the vector path compares
    for (int Byte : {'a', 'e', 'i', 'o', 'u', ';'})
        ManyLow[static_cast<std::size_t>(Byte)] = true;
    std::array<bool, 256> OnlyHigh{};
    OnlyHigh[0xE9] = true;
    const std::array<bool, 256> Nothing{};

    std::mt19937 Random(7);
    const std::string Alphabet = "abcdefghijklmnopqrstuvwxyz ;=\"&<>\xA0\xAC\xB6\xE9\x80\x81\x99";
    for (const auto &Set : {Html, ManyLow, OnlyHigh, Nothing})
    {
        TSpecialByteFinder Finder;
        Finder.Assign(Set);
        for (int Round = 0; Round < 300; ++Round)
        {
            std::string Text(std::uniform_int_distribution<std::size_t>(0, 70)(Random), ' ');
            const int Density = std::uniform_int_distribution<int>(0, 3)(Random);
            for (char &Byte : Text)
                Byte = std::uniform_int_distribution<int>(0, Density)(Random) == 0
                           ? Alphabet[std::uniform_int_distribution<std::size_t>(0, Alphabet.size() - 1)(Random)]
                           : 'x';
            for (std::size_t Begin = 0; Begin <= Text.size(); ++Begin)
                for (std::size_t End = Begin; End <= Text.size(); End += 1 + End % 5)
                {
                    std::size_t Expected = Begin;
                    while (Expected < End && !Set[static_cast<unsigned char>(Text[Expected])])
                        ++Expected;
                    const char *Found = Finder.Find(Text.data() + Begin, Text.data() + End);
                    ASSERT_EQ(static_cast<std::size_t>(Found - Text.data()), Expected)
                        << "text [" << Text << "] from " << Begin << " to " << End;
                }
        }
    }
}

} // namespace
