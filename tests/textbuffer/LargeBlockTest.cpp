// Huge-page advice for buffers reserved outside LargeBlock; zeroed growth.

#include "textbuffer/LargeBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace
{

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;
constexpr std::size_t HugePage = 2 * MiB;

// Whether the mapping holding Address carries the huge-page advice ("hg" in VmFlags).
bool AdvisedForHugePages(const void *Address)
{
    const auto Wanted = reinterpret_cast<std::uintptr_t>(Address);
    std::ifstream Maps("/proc/self/smaps");
    std::string Line;
    bool Inside = false;
    while (std::getline(Maps, Line))
    {
        std::uintptr_t Begin = 0;
        std::uintptr_t End = 0;
        char Dash = 0;
        std::istringstream Head(Line);
        if (Head >> std::hex >> Begin >> Dash >> End && Dash == '-')
        {
            Inside = Begin <= Wanted && Wanted < End;
            continue;
        }
        if (Inside && Line.rfind("VmFlags:", 0) == 0)
            return (Line + " ").find(" hg ") != std::string::npos;
    }
    return false;
}

// An anonymous mapping with a 2 MiB-aligned stretch of 8 MiB inside, filled with a pattern.
struct TAlignedMapping
{
    static constexpr std::size_t Bytes = 8 * MiB + HugePage;
    void *Block = ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    TAlignedMapping() = default;
    TAlignedMapping(const TAlignedMapping &) = delete;
    TAlignedMapping &operator=(const TAlignedMapping &) = delete;
    ~TAlignedMapping()
    {
        if (Block != MAP_FAILED)
            ::munmap(Block, Bytes);
    }
    char *Base() const
    {
        const auto Address = reinterpret_cast<std::uintptr_t>(Block);
        return reinterpret_cast<char *>((Address + HugePage - 1) & ~(HugePage - 1));
    }
};

struct TProbe
{
    std::size_t Offset; // from the aligned base
    bool Advised;
};

struct TAdviceCase
{
    const char *Name;
    std::size_t Offset; // where the buffer starts, from the aligned base
    std::size_t Bytes;
    std::vector<TProbe> Probes;
};

TEST(LargeBlock, AdvisesOnlyTheWholeHugePagesInsideABuffer)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no transparent huge pages in this kernel";
    const std::vector<TAdviceCase> Cases = {
        {"aligned, two pages", 0, 4 * MiB, {{0, true}, {2 * MiB, true}, {4 * MiB, false}}},
        {"unaligned start drops the partial page", 4 * KiB, 4 * MiB, {{0, false}, {2 * MiB, true}, {4 * MiB, false}}},
        {"unaligned end drops the partial page", 0, 3 * MiB, {{0, true}, {2 * MiB, false}}},
        {"no whole page inside", 4 * KiB, 2 * MiB, {{0, false}, {2 * MiB, false}}},
        {"below the mapped size", 0, 512 * KiB, {{0, false}}},
        {"empty", 0, 0, {{0, false}}},
    };
    for (const TAdviceCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TAlignedMapping Mapping;
        ASSERT_NE(Mapping.Block, MAP_FAILED);
        char *const Base = Mapping.Base();
        for (std::size_t I = 0; I < 8 * MiB; I += 4 * KiB)
            Base[I] = static_cast<char>('a' + I / (4 * KiB) % 26);
        LargeBlock::AdviseHugePages(Base + Case.Offset, Case.Bytes);
        for (const TProbe &Probe : Case.Probes)
            EXPECT_EQ(AdvisedForHugePages(Base + Probe.Offset), Probe.Advised) << "at offset " << Probe.Offset;
        // Advice keeps the bytes.
        for (std::size_t I = 0; I < 8 * MiB; I += 4 * KiB)
            ASSERT_EQ(Base[I], static_cast<char>('a' + I / (4 * KiB) % 26)) << "at offset " << I;
    }
}

} // namespace

// Growing with ResizeZeroed keeps the old bytes and gives zeros after them, for small
// and mapped blocks and across the threshold, also where a mapped block's last page
// still holds bytes from before a shrink.
TEST(LargeBlock, ResizeZeroedKeepsTheOldBytesAndZeroesTheNewOnes)
{
    const struct
    {
        std::size_t Filled; // bytes written first
        std::size_t Old;    // then shrunk to this size (or kept)
        std::size_t New;
    } Cases[] = {
        {0, 0, 100},
        {100, 100, 5000},
        {5000, 5000, MiB + 17},
        {MiB + 17, MiB + 17, 3 * MiB},
        {3 * MiB, 2 * MiB + 100, 4 * MiB}, // the rest of the shrunk block's last page
        {3 * MiB, 100, 200},
    };
    for (const auto &Case : Cases)
    {
        char *Block = Case.Filled == 0 ? nullptr : static_cast<char *>(LargeBlock::Allocate(Case.Filled));
        if (Block != nullptr)
            std::memset(Block, 0xAB, Case.Filled);
        if (Case.Old != Case.Filled)
            Block = static_cast<char *>(LargeBlock::Resize(Block, Case.Filled, Case.Old));
        Block = static_cast<char *>(LargeBlock::ResizeZeroed(Block, Case.Old, Case.New));
        std::size_t Wrong = 0;
        for (std::size_t I = 0; I < Case.New; ++I)
            Wrong += Block[I] != (I < Case.Old ? static_cast<char>(0xAB) : 0);
        EXPECT_EQ(Wrong, 0u) << Case.Old << " to " << Case.New;
        LargeBlock::Release(Block, Case.New);
    }
}

// DiscardTail gives back exactly the whole pages past the bytes in use, which read as
// zero afterwards; the bytes in use and blocks from malloc are left alone.
TEST(LargeBlock, DiscardTailGivesBackOnlyTheWholePagesPastTheBytesInUse)
{
    constexpr std::size_t Page = 4 * KiB;
    const auto Resident = [](const char *Begin, std::size_t Bytes) {
        std::vector<unsigned char> Pages((Bytes + Page - 1) / Page);
        EXPECT_EQ(::mincore(const_cast<char *>(Begin), Bytes, Pages.data()), 0);
        std::size_t Count = 0;
        for (const unsigned char Flags : Pages)
            Count += Flags & 1;
        return Count;
    };
    const struct
    {
        std::size_t Bytes, Used, PagesKept;
    } Cases[] = {
        {4 * MiB, MiB + 5, MiB / Page + 1}, // the page holding the last used byte stays
        {4 * MiB, MiB, MiB / Page},
        {4 * MiB, 0, 0},
        {4 * MiB, 4 * MiB, 4 * MiB / Page},
    };
    for (const auto &Case : Cases)
    {
        SCOPED_TRACE(Case.Used);
        auto *Block = static_cast<char *>(LargeBlock::Allocate(Case.Bytes));
        std::memset(Block, 0x5A, Case.Bytes);
        LargeBlock::DiscardTail(Block, Case.Used, Case.Bytes);
        EXPECT_EQ(Resident(Block, Case.Bytes), Case.PagesKept);
        std::size_t Wrong = 0;
        for (std::size_t I = 0; I < Case.Bytes; ++I)
            Wrong += Block[I] != (I < Case.PagesKept * Page ? 0x5A : 0);
        EXPECT_EQ(Wrong, 0U);
        LargeBlock::Release(Block, Case.Bytes);
    }
    // A small block comes from malloc and keeps every byte.
    auto *Small = static_cast<char *>(LargeBlock::Allocate(10 * KiB));
    std::memset(Small, 0x5A, 10 * KiB);
    LargeBlock::DiscardTail(Small, 5, 10 * KiB);
    EXPECT_EQ(std::count(Small, Small + 10 * KiB, 0x5A), static_cast<long>(10 * KiB));
    LargeBlock::Release(Small, 10 * KiB);
}
